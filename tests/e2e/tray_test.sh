#!/usr/bin/env bash
# The tray icon as a user meets it: its menu, "Stay On Top", closing the gadget and bringing
# it back with a click on the icon, and "Exit".
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
install_program "$WORK/bin"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
read -r gx gy gw gh < <(geometry "$win")

read -r cx cy < <(tray_icon_centre)
open_menu "$program" "$cx" "$cy"
[ -n "$artifacts" ] && mkdir -p "$artifacts" && import -window root "$artifacts/tray-menu.png"
# Show Form, Settings..., Stay On Top
xdotool key Down Down Down Return
wait_for_value "$WORK/bin/settings.ini" StayOnTop 1
win=$(gadget_window) # a window that changes its stacking is made anew
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not kept on top"

/usr/bin/python3 "$(dirname "$0")/close_window.py" "$win"
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name '^OMBRANE - Volumetta$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^OMBRANE - Volumetta$' 2>/dev/null)" ] ||
  fail "closing did not hide the gadget"
kill -0 "$program" || fail "closing ended the program"

xdotool mousemove "$cx" "$cy" click 1
win=$(gadget_window)
read -r nx ny nw nh < <(geometry "$win")
[ "$nx $ny $nw $nh" = "$gx $gy $gw $gh" ] || fail "back at $nx,$ny ${nw}x$nh, was $gx,$gy ${gw}x$gh"

open_menu "$program" "$cx" "$cy"
xdotool key x # E&xit
wait_exit_ok "$program"
echo "PASS: tray menu, stay on top, close and restore, exit"
