# The shell tests' checks, sourced by each: a check prints "ok" or "FAIL"
# and counts its failures, and endchecks fails the test when any did, so that
# one run reports every broken check rather than the first.

# Stops the test at once when one of the tools is not installed.
needtools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing; scripts/setup installs it." >&2
      exit 1
    fi
  done
}

failures=0
check() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "  ok: $what"; else echo "  FAIL: $what"; failures=$((failures + 1)); fi
}
fails() { ! "$@"; }

endchecks() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
  fi
}
