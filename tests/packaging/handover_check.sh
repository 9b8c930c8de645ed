#!/usr/bin/env bash
# Opening a database from the file manager while a copy of the program holds
# it (run it under tests/acceptance/xrun.sh): copy A opens Bureau.zqd, copy C
# opens Other.zqd (another database: its own window, in front); then copy B
# is started on Bureau.zqd as a second double-click would. B must end at
# once with status 0, nothing on stderr and no window of its own, and A's
# window must come to the front. A and C then quit by File > Quit with
# status 0 and leave no socket behind.
#
#   handover_check.sh PROGRAM DEMO_DATABASE
set -u
# shellcheck source=../acceptance/menuquit.sh
. "$(dirname "$0")/../acceptance/menuquit.sh"
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") demo=$2
for tool in xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "handover: $tool is not installed" >&2; exit 1; }
done
shots=${KZM_BUILD_DIR:-.}/acceptance; mkdir -p "$shots"
run=$(mktemp -d "${TMPDIR:-/tmp}/kzm-handover.XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$run"; }
trap cleanup EXIT
mkdir -m 700 "$run/runtime"
cp "$demo" "$run/Bureau.zqd"
cp "$demo" "$run/Other.zqd"
fail() { echo "handover: FAILED: $*" >&2; import -window root "$shots/handover-failed.png" 2>/dev/null; exit 1; }

# start NAME FILE: a copy of the program on FILE, in the same user session.
start() {
  ( cd "$run" && HOME="$run" XDG_CONFIG_HOME="$run/.config" XDG_DATA_HOME="$run/.local/share" \
      XDG_CACHE_HOME="$run/.cache" XDG_RUNTIME_DIR="$run/runtime" QT_QPA_PLATFORM=xcb \
      exec "$exe" "$2" >"$run/$1.out" 2>"$run/$1.err" ) &
  last=$!
}
# window_of TITLE_START: the visible window whose title starts so.
window_of() {
  local w=""
  for _ in $(seq 1 80); do
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.25
  done
  echo "$w"
}
# active_is WINDOW: true once WINDOW is the active one (within 5 s).
active_is() {
  for _ in $(seq 1 20); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
# quit WINDOW PID NAME: File > Quit; the copy must end with status 0.
quit() {
  local win=$1 pid=$2 name=$3 rc
  quit_by_menu "$win" "$pid" || fail "$name did not end after File > Quit"
  wait "$pid"; rc=$?
  [ "$rc" = 0 ] || { cat "$run/$name.err" >&2; fail "$name: exit status $rc"; }
}

start A "$run/Bureau.zqd"; pa=$last; pids+=("$pa")
wa=$(window_of "Bureau.zqd - ")
[ -n "$wa" ] || { cat "$run/A.err" >&2; fail "A: no window on Bureau.zqd"; }
sleep 1
start C "$run/Other.zqd"; pc=$last; pids+=("$pc")
wc=$(window_of "Other.zqd - ")
[ -n "$wc" ] || { cat "$run/C.err" >&2; fail "C: no window of its own on Other.zqd"; }
sleep 1
# The window manager may not take an activation while it is still placing
# the new window: asked again until C is in front (within 5 s).
bring_front() {
  for _ in $(seq 1 20); do
    timeout 2 xdotool windowactivate --sync "$1" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
bring_front "$wc" || fail "C's window is not in front before the hand-over"
windows_before=$(xdotool search --onlyvisible --name . | sort)

start B "$run/Bureau.zqd"; pb=$last; pids+=("$pb")
for _ in $(seq 1 60); do kill -0 "$pb" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pb" 2>/dev/null && { import -window root "$shots/handover-b-running.png"; fail "B did not end"; }
wait "$pb"; rc=$?
[ "$rc" = 0 ] || { cat "$run/B.err" >&2; fail "B: exit status $rc"; }
[ ! -s "$run/B.err" ] || { cat "$run/B.err" >&2; fail "B wrote to stderr"; }
active_is "$wa" || fail "A's window did not come to the front"
import -window root "$shots/handover.png"
[ "$(xdotool search --onlyvisible --name . | sort)" = "$windows_before" ] ||
  fail "the windows on screen changed: $(for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname "$w"; done)"

quit "$wc" "$pc" C
quit "$wa" "$pa" A
[ ! -e "$run/Bureau.zqd-journal" ] || fail "A left a journal"
left=$(ls "$run/runtime" | grep '^kzm-db-')
[ -z "$left" ] || fail "sockets left in the runtime folder: $left"
echo "handover: passed"
