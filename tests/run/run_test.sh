#!/usr/bin/env bash
# The run command without a display, started with a stand-in program: its
# virtual display opens only with this run's cookie, its VNC listener is a
# socket in a private folder that asks for a password, the program runs as
# the user behind sudo, who cannot make root write through links planted in
# the run's folder, and all of it goes when the run ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../scripts/run

. "$here/../support/checks.sh"
needtools Xvfb xauth mcookie xdpyinfo x11vnc openbox socat setpriv ss

# The stand-in must be reachable by the user behind sudo too.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$here/standin" "$work/standin"

quiet() { "$@" >/dev/null 2>&1; }
as() { # user, command...
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "$@"
}

# The server's security types after the version exchange: a count byte and
# the types, 2 being VNC authentication (a password).
vncsecurity() {
  local banner types
  coproc VNC { socat - "UNIX-CONNECT:$1" 2>/dev/null; }
  IFS= read -r -N 12 -t 5 banner <&"${VNC[0]}" || true
  if [ "$banner" = $'RFB 003.008\n' ]; then
    printf 'RFB 003.008\n' >&"${VNC[1]}"
    IFS= read -r -N 2 -t 5 types <&"${VNC[0]}" || true
  fi
  kill "$VNC_PID" 2>/dev/null || true
  wait "$VNC_PID" 2>/dev/null || true
  [ "${types:-}" = $'\x01\x02' ]
}

# The TCP ports the process listens on, over IPv4 or IPv6.
tcplisteners() { ss -Hltnp | grep -F "pid=$1," || true; }

# Starts the run command as root with the given SUDO_USER (none: as the
# caller) and checks what it set up, then ends it.
runcase() { # name, SUDO_USER, expected user, outsider
  local name=$1 sudouser=$2 user=$3 outsider=$4
  echo "== $name"
  local log=$work/$name.log
  env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u SUDO_USER \
    ${sudouser:+SUDO_USER=$sudouser} MORVIK_PROGRAM="$work/standin" bash "$run" >"$log" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do
    grep -q '^standin ' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q '^standin ' "$log"; then
    echo "  FAIL: the run command did not start the program:"
    sed 's/^/    /' "$log"
    failures=$((failures + 1))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  local display socket password xauthority
  display=$(sed -n 's/.*private virtual display \(:[0-9]*\)\..*/\1/p' "$log")
  socket=$(sed -n 's/.*ssh -N -L 5900:\([^ ]*\) .*/\1/p' "$log")
  password=$(sed -n "s/.*this run's password: \(.*\)/\1/p" "$log")
  xauthority=$(sed -n 's/^standin .*xauthority=\([^ ]*\) .*/\1/p' "$log")
  local private
  private=$(dirname "$socket")

  check "the program runs as $user" grep -q "^standin user=$user " "$log"
  check "the program's display lets it in" grep -q '^standin .* x=connected$' "$log"
  check "the private folder is $user's alone" \
    test "$(stat -c '%a %U' "$private")" = "700 $user"
  check "a client without the cookie is refused" \
    fails quiet env XAUTHORITY=/dev/null xdpyinfo -display "$display"
  check "a client with the cookie gets in" \
    quiet env XAUTHORITY="$xauthority" xdpyinfo -display "$display"
  check "a password of eight letters and digits is printed" \
    grep -Eq '^[A-Za-z0-9]{8}$' <<<"$password"
  check "the VNC listener is a socket that asks for a password" vncsecurity "$socket"
  local vncpid
  vncpid=$(pgrep -n -f "^x11vnc .*-unixsock $socket" || true)
  check "x11vnc runs" test -n "$vncpid"
  check "x11vnc listens on no TCP port, IPv4 or IPv6" test -z "$(tcplisteners "${vncpid:-0}")"
  if [ -n "$outsider" ]; then
    check "$outsider cannot reach the VNC socket" \
      fails quiet as "$outsider" socat /dev/null "UNIX-CONNECT:$socket"
  fi

  local status=0
  kill -TERM "$pid"
  wait "$pid" || status=$?
  check "the run ends on TERM" test "$status" -eq 143
  check "the private folder is gone" test ! -e "$private"
  check "the virtual display is gone" test ! -e "/tmp/.X11-unix/X${display#:}"
}

# Runs as root for the given SUDO_USER, who plants links to a file of
# root's in the run's folder as soon as it appears: the file stays as it was.
# The folder's parent is one of the test's own, so that runs of other tests
# are left alone.
plantcase() { # SUDO_USER
  local user=$1 shared=$work/shared victim=$work/root-only
  echo "== links planted by $user"
  mkdir -m 1777 "$shared"
  printf 'root only\n' >"$victim"
  chmod 644 "$victim"
  as "$user" bash -c 'until dir=$(compgen -G "$1/morvik-run.*"); do sleep 0.005; done
    for f in xvfb.log display openbox.log vnc.log; do ln -s "$2" "$dir/$f"; done' \
    planter "$shared" "$victim" &
  local planter=$!
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY TMPDIR="$shared" SUDO_USER="$user" \
    MORVIK_PROGRAM="$work/standin" timeout 20 bash "$run" >"$work/planted.log" 2>&1 || status=$?
  kill "$planter" 2>/dev/null || true
  wait "$planter" 2>/dev/null || true
  check "root's file is untouched" test "$(cat "$victim")" = "root only"
  check "the run stops rather than write through the links" test "$status" -ne 124
  check "the run's folder is gone" test -z "$(compgen -G "$shared/morvik-run.*")"
}

if [ "$(id -u)" -eq 0 ]; then
  runcase caller "" root nobody
  runcase sudo nobody nobody daemon
  plantcase nobody
else
  echo "Not root: the run through sudo and the outsider's attempt are left out."
  runcase caller "" "$(id -un)" ""
fi

endchecks
