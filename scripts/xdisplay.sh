# Sourced by the scripts that start a virtual display of their own: Xvfb on a
# display number it picks itself, which opens only with a cookie made for
# this run. The caller sets asuser, the prefix its commands run behind
# ((env) to run them as itself), and owns the folder (mode 0700) that holds
# the cookie and the log.

# Writes its input to a new file that only the user may read.
privatefile() { "${asuser[@]}" sh -c 'umask 077; cat >"$1"' sh "$1"; }

# "${asuser[@]}" VAR=value... "${logged[@]}" LOG command args: the command
# with its output in LOG. The user the command runs as opens LOG, so that
# root follows no link that the user put in the folder. A plain prefix, as
# asuser is, so that $! is still the command.
logged=(sh -c 'exec >"$1" 2>&1 && shift && exec "$@"' logged)

# startdisplay FOLDER SCREEN: starts the display at the given size (as
# 1280x1024x24) and sets xvfb (its process, for the caller to end), display,
# auth (its cookie file) and xenv (DISPLAY and XAUTHORITY, to put before a
# command). Ends the script when the display does not come up.
startdisplay() {
  local private=$1 screen=$2 cookie n
  # The server reads every cookie in its file whatever display it names, so
  # the cookie is in place before the display number is known.
  cookie=$(mcookie)
  privatefile "$private/server" </dev/null
  "${asuser[@]}" xauth -q -f "$private/server" add :0 . "$cookie"
  "${asuser[@]}" "${logged[@]}" "$private/xvfb.log" sh -c 'exec 3>"$1" && shift && exec "$@"' \
    xvfb "$private/display" Xvfb -displayfd 3 -auth "$private/server" -nolisten tcp \
    -screen 0 "$screen" &
  xvfb=$!

  # Xvfb picks a free display itself and reports it once it listens.
  for _ in $(seq 100); do
    "${asuser[@]}" grep -q . "$private/display" 2>/dev/null && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  n=$("${asuser[@]}" head -n 1 "$private/display" 2>/dev/null || true)
  if ! [[ $n =~ ^[0-9]+$ ]]; then
    echo "Could not start the virtual display:" >&2
    "${asuser[@]}" cat "$private/xvfb.log" >&2 || true
    exit 1
  fi
  display=:$n
  auth=$private/Xauthority
  privatefile "$auth" </dev/null
  "${asuser[@]}" xauth -q -f "$auth" add "$display" . "$cookie"
  xenv=(DISPLAY="$display" XAUTHORITY="$auth")
  if ! kill -0 "$xvfb" 2>/dev/null || ! "${asuser[@]}" "${xenv[@]}" xdpyinfo >/dev/null 2>&1; then
    echo "The virtual display $display does not answer." >&2
    exit 1
  fi
}
