# Sourced by the sample scripts: npmpackage NAME@VERSION installs the npm
# package into a temporary folder, removed when the script exits, and sets
# npmfolder to the package's own folder.
npmpackage() {
  npmtemp=$(mktemp -d)
  trap 'rm -rf "$npmtemp"' EXIT
  npm install --prefix "$npmtemp" --no-save --no-audit --no-fund --silent "$1"
  npmfolder=$npmtemp/node_modules/${1%@*}
}
