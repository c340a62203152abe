#!/usr/bin/env bash
# The installed tree: installs the build to a temporary prefix, runs the
# command line from there on an installed sample, and checks that the
# program reads its help texts and picture where they were installed and that
# the desktop entry is valid.
# Usage: install_test.sh BUILD SOURCE BINDIR DATADIR WINDOWS MAP
# (the install folders as CMake names them; WINDOWS and MAP are ON or OFF).
set -euo pipefail
build=$1 source=$2 bindir=$3 datadir=$4 windows=$5 map=$6

. "$(dirname "$0")/../support/checks.sh"
needtools cmp
[ "$windows" = ON ] && needtools desktop-file-validate strace

# The real path: the program names its folders by it.
work=$(cd "$(mktemp -d)" && pwd -P)
app=''
tracer=''
cleanup() {
  for pid in $app $tracer; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

same() { cmp -s "$1" "$2"; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "cmake --install failed"
  exit 1
}
bin=$prefix/$bindir
share=$prefix/$datadir/morvik
samples=$share/samples
# Run from elsewhere, so that nothing is found through the working folder.
mkdir "$work/elsewhere"
cd "$work/elsewhere"

echo "== the command line"
classify=$bin/morvik-classify
check "morvik-classify is installed" test -x "$classify"
check "its manual page is installed" test -f "$prefix/share/man/man1/morvik-classify.1"
for f in "$source"/samples/*.txt "$source"/samples/*.geojson "$source"/samples/*.csv \
  "$source"/samples/*.gpkg "$source"/samples/NOTICE; do
  check "sample $(basename "$f") is in share/morvik/samples" same "$f" "$samples/$(basename "$f")"
done
check "bin holds no samples" test ! -e "$bin/samples"
status=0
"$classify" -k 5 -m minvar "$samples/us-states-population-2020.txt" >installed.csv 2>&1 || status=$?
check "the installed command classes an installed sample" test "$status" -eq 0
(cd "$source" && "$build/src/cli/morvik-classify" -k 5 -m minvar \
  samples/us-states-population-2020.txt) >built.csv
check "as the built command does" same built.csv installed.csv

status=0
"$classify" "$samples/us-states-population-2020.txt" --map "$samples/us-states.geojson" \
  --svg map.svg -o /dev/null >map.log 2>&1 || status=$?
if [ "$map" = ON ]; then
  check "--map hands over to the installed map program" test "$status" -eq 0
  check "which writes the map" grep -q '<svg' map.svg
else
  check "--map is refused without a map program" test "$status" -eq 2
  check "and says that this build has no map" grep -q 'this build has no map' map.log
  check "nothing is written" test ! -e map.svg
fi

# Without the windows nothing installed may need Qt or GDAL.
if [ "$windows" = OFF ]; then
  for program in "$bin"/*; do
    check "$(basename "$program") needs neither Qt nor GDAL" \
      fails grep -Eq 'libQt6|libgdal' < <(ldd "$program" 2>&1)
  done
  check "no help texts are installed" test ! -e "$share/velder"
fi

if [ "$windows" = ON ]; then
  echo "== the program"
  check "morvik is installed" test -x "$bin/morvik"
  check "bin holds no help texts" test ! -e "$bin/velder"
  for f in cap1.txt cap2.txt cap3.txt intro.bmp; do
    check "$f is in share/morvik/velder" same "$source/velder/$f" "$share/velder/$f"
  done

  # The program itself, started: it must open its picture and first text
  # from the installed folder. It runs until Quit, so it is ended here.
  strace -f -qq -z -e trace=openat -o "$work/opened" env QT_QPA_PLATFORM=offscreen "$bin/morvik" \
    >"$work/program.log" 2>&1 &
  tracer=$!
  opened() { grep -Fq "\"$share/velder/$1\"" "$work/opened"; }
  for _ in $(seq 200); do
    opened cap1.txt && opened intro.bmp && break
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.1
  done
  check "the started program reads cap1.txt from share/morvik/velder" opened cap1.txt
  check "and intro.bmp" opened intro.bmp
  # strace's first line is the program's, as env becomes it.
  app=$(head -n 1 "$work/opened" | cut -d ' ' -f 1)
  [ -n "$app" ] && kill "$app"
  wait "$tracer" 2>/dev/null || true
  app='' tracer=''

  echo "== the desktop entry"
  entry=$prefix/share/applications/morvik.desktop
  check "morvik.desktop is in share/applications" test -f "$entry"
  # Valid, without even a hint.
  check "it is valid" test -z "$(desktop-file-validate "$entry" 2>&1)"
  check "it starts morvik" grep -qx 'Exec=morvik' "$entry"
  check "its icon is in the hicolor theme" \
    same "$source/packaging/morvik.png" "$prefix/share/icons/hicolor/48x48/apps/morvik.png"
fi

endchecks
