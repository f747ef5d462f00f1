#!/usr/bin/env bash
# The tray icon as a user meets it: its menu, "Stay On Top", closing the gadget and bringing
# it back with a click on the icon, and "Exit". On XFCE the icon is a StatusNotifierItem in
# the panel, whose menu the panel draws, and the reminder on closing is a notification.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
[ "$E2E_DESKTOP" = xfce ] && watch_notifications
install_program "$WORK/bin"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
read -r cx cy < <(tray_icon_centre)
needs_input "the tray menu"
sleep 1 # settled where the window manager framed it
read -r gx gy gw gh < <(outer_geometry "$win")

open_menu "$program" "$cx" "$cy"
[ -n "$artifacts" ] && mkdir -p "$artifacts" && screen_shot "$artifacts/tray-menu.png"
active=$(active_window)
# Show Form, Settings..., Stay On Top
xdotool key Down Down Down Return
ini="$WORK/bin/settings.ini"
wait_for_value "$ini" StayOnTop 1
[ "$(gadget_window)" = "$win" ] || fail "Stay On Top made the window anew"
if [ "$E2E_STACKING" = 1 ]; then
  wait_until 30 "not kept on top" window_above "$win"
  [ "$(active_window)" = "$active" ] || fail "Stay On Top activated the window"
fi
sleep 0.5
[ "$(outer_geometry "$win")" = "$gx $gy $gw $gh" ] || fail "Stay On Top moved the window to $(outer_geometry "$win")"
[ "$(grep -c = "$ini")" -eq 1 ] || fail "Stay On Top wrote more: $(cat "$ini")"
# The icon answers at once.
open_menu "$program" "$cx" "$cy"
xdotool key Escape
sleep 0.3

/usr/bin/python3 "$(dirname "$0")/close_window.py" "$win"
poll 50 0.1 no_shown_window '^OMBRANE - Volumetta$' || fail "closing did not hide the gadget"
kill -0 "$program" || fail "closing ended the program"
if [ "$E2E_DESKTOP" = xfce ]; then
  wait_until 50 "no \"Still Here\" notification" grep -q '"Still Here"' "$WORK/notifications.log"
  grep -q '"OMBRANE - Volumetta"' "$WORK/notifications.log" || fail "the notification's text"
  [ -n "$artifacts" ] && sleep 0.5 && screen_shot "$artifacts/still-here.png"
fi

xdotool mousemove "$cx" "$cy" click 1
win=$(gadget_window)
wait_until 30 "back at $(outer_geometry "$win"), was $gx,$gy ${gw}x$gh" \
  test "$(outer_geometry "$win")" = "$gx $gy $gw $gh"

open_menu "$program" "$cx" "$cy"
xdotool key x # E&xit
wait_exit_ok "$program"
echo "PASS [$E2E_DESKTOP]: tray menu, stay on top, close and restore, exit"
