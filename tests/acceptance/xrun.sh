#!/usr/bin/env bash
# Runs a command on a virtual X screen with a window manager: starts Xvfb on
# a free display (the server picks it), openbox on it, runs the command with
# DISPLAY set, then stops both. The screen's size: KZM_SCREEN (default
# 1400x900). Without Xvfb or openbox it fails with a clear message.
#
#   xrun.sh COMMAND [ARG ...]
set -u
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "xrun: $tool is not installed: the acceptance checks need a virtual X screen" \
         "(apt-get install xvfb xauth openbox xdotool imagemagick; tools/setup.sh installs them)" >&2
    exit 1
  fi
done
screen=${KZM_SCREEN:-1400x900}
work=$(mktemp -d "${TMPDIR:-/tmp}/kzm-xrun.XXXXXX")
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xs:-}" ] && kill "$xs" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb writes the display number it chose to the descriptor it is given.
# It does not start afresh when its last client leaves (-noreset): a client
# connecting while it did (the window manager after the first xdotool) would
# be turned away.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -nolisten unix -noreset >"$work/xvfb.log" 2>&1 &
xs=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "xrun: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
have_xdotool=; command -v xdotool >/dev/null 2>&1 && have_xdotool=1
# A client that connects shows the server takes clients.
if [ -n "$have_xdotool" ]; then
  for _ in $(seq 1 250); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill -0 "$xs" 2>/dev/null || break
    sleep 0.02
  done
fi
# The window manager has taken the screen once it answers a request: its
# desktops are there early in its start, but a window mapped before it
# handles requests may stay unmanaged (no frame, never activated). So one
# more desktop is asked for with xdotool until the count shows it, and the
# count is put back. At most 5 s each, less if it ends; without xdotool, a
# fixed half second. A window manager that ended in its start (it could not
# reach the server) is started again, up to three times in all.
desktops() { xdotool get_num_desktops 2>/dev/null; }
start_wm() {
  HOME="$work" openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  if [ -z "$have_xdotool" ]; then
    sleep 0.5
    kill -0 "$wm" 2>/dev/null
    return
  fi
  local count=
  for _ in $(seq 1 250); do
    count=$(desktops) && [ "$count" -gt 0 ] 2>/dev/null && break
    count=
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.02
  done
  if [ -n "$count" ]; then
    for want in $((count + 1)) "$count"; do
      xdotool set_num_desktops "$want" 2>/dev/null
      for _ in $(seq 1 250); do
        [ "$(desktops)" = "$want" ] && break
        kill -0 "$wm" 2>/dev/null || return 1
        sleep 0.02
      done
    done
  fi
  kill -0 "$wm" 2>/dev/null
}
started=
for _ in 1 2 3; do
  if start_wm; then started=1; break; fi
  wait "$wm" 2>/dev/null
done
if [ -z "$started" ]; then
  echo "xrun: the window manager (openbox) did not start on $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
"$@"
