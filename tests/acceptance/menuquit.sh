# Sourced by the shell checks that end a running copy of the program as a
# user does, with File > Quit from the keys.
#
# quit_by_menu WINDOW PID: the window activated, Alt+F, Up to the menu's
# last item, Return; true once PID has ended (within 10 s). On a busy
# machine the menu may not be open yet when Up and Return come, which then
# go elsewhere: asked again, after Escape closes whatever they opened, up to
# three times.
quit_by_menu() {
  local win=$1 pid=$2
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.3
    xdotool key --window "$win" alt+f
    sleep 0.5
    xdotool key Up Return
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.25; done
    xdotool key Escape Escape
  done
  ! kill -0 "$pid" 2>/dev/null
}
