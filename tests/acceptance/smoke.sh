#!/usr/bin/env bash
# Smoke run of the built program (run it under xrun.sh): start KZM_VN on a
# copy of the demo database with fresh user folders, find its main window by
# its title, take a screenshot, choose File > Quit through the X server.
# The program must end with status 0 and leave no journal; a copy of the
# database put in its place afterwards must open the same way.
#
#   smoke.sh PROGRAM DEMO_DATABASE
set -u
# shellcheck source=menuquit.sh
. "$(dirname "$0")/menuquit.sh"
exe=$1 demo=$2
for tool in xdotool import; do
  command -v "$tool" >/dev/null 2>&1 || { echo "smoke: $tool is not installed (xdotool, imagemagick)" >&2; exit 1; }
done
shots=${KZM_BUILD_DIR:-.}/acceptance; mkdir -p "$shots"
run=$(mktemp -d "${TMPDIR:-/tmp}/kzm-smoke.XXXXXX")
trap 'rm -rf "$run"' EXIT
db="$run/$(basename "$demo")"
cp "$demo" "$db"
# The copy is the user's own, writable whatever the installation's modes.
chmod u+w "$db"
fail() { echo "smoke: FAILED: $*" >&2; import -window root "$shots/smoke-failed.png" 2>/dev/null; exit 1; }

# start_and_quit NAME: one run of the program, ended with File > Quit.
start_and_quit() {
  local name=$1 pid win rc
  ( cd "$run" && HOME="$run" XDG_CONFIG_HOME="$run/.config" XDG_DATA_HOME="$run/.local/share" \
      XDG_CACHE_HOME="$run/.cache" XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=xcb \
      exec "$exe" "$db" >"$run/$name.log" 2>&1 ) &
  pid=$!
  win=""
  for _ in $(seq 1 60); do
    win=$(xdotool search --onlyvisible --name "$(basename "$db" .zqd)" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  [ -n "$win" ] || { kill "$pid" 2>/dev/null; cat "$run/$name.log" >&2; fail "$name: no main window titled with the database's name"; }
  sleep 1.5
  import -window root "$shots/smoke-$name.png"
  # Any other window (a message about the database) is a failure.
  local others
  others=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
    t=$(xdotool getwindowname "$w" 2>/dev/null); [ "$w" != "$win" ] && [ -n "$t" ] && echo "$t"; done)
  [ -z "$others" ] || { kill "$pid"; fail "$name: other windows on screen: $others"; }
  if ! quit_by_menu "$win" "$pid"; then
    import -window root "$shots/smoke-$name-noquit.png"
    kill "$pid"; fail "$name: the program did not end after File > Quit"
  fi
  wait "$pid"; rc=$?
  [ "$rc" = 0 ] || { cat "$run/$name.log" >&2; fail "$name: exit status $rc"; }
  [ ! -e "$db-journal" ] || fail "$name: File > Quit left $db-journal"
}

start_and_quit first
# The user restores the database from a copy, then starts the program on it.
cp "$demo" "$db"
# The copy is the user's own, writable whatever the installation's modes.
chmod u+w "$db"
start_and_quit restored
echo "smoke: passed"
