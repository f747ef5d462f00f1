#!/usr/bin/env bash
# With Stay On Top on, the program's own windows open above the gadget: the settings window,
# its question box and the feedback window. A click on a button of the settings window where
# it lies over the gadget reaches the settings window, which takes no input while the
# question it asked is open.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_tray_host
install_program "$WORK/bin"
# A large gadget in the middle of the screen, under where the settings window opens.
cat >"$SETTINGS_INI" <<'INI'
[Settings]
StayOnTop=1
Left=200
Top=100
Width=880
Height=600
INI
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
if [ "$E2E_STACKING" != 1 ]; then
  echo "PASS [$E2E_DESKTOP]: nothing to check, no window manager here keeps windows above"
  exit 0
fi
wait_until 30 "the gadget is not kept on top" window_above "$win"
needs_input "the settings window"

# above_gadget <window>: the window lies higher than the gadget in the window manager's
# stacking order (bottom first).
above_gadget() {
  local id pos=0 gadget_pos=0 window_pos=0
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr , ' '); do
    pos=$((pos + 1))
    [ $((id)) -eq $((win)) ] && gadget_pos=$pos
    [ $((id)) -eq $(($1)) ] && window_pos=$pos
  done
  [ "$gadget_pos" -gt 0 ] && [ "$window_pos" -gt "$gadget_pos" ]
}
# expect_above <window> <what>
expect_above() {
  poll 30 0.1 above_gadget "$1" || fail "$2 is under the gadget (stacking: $(xprop -root _NET_CLIENT_LIST_STACKING))"
}

read -r cx cy < <(tray_icon_centre)
open_menu "$program" "$cx" "$cy"
xdotool key Down Down Return # Show Form, Settings...
settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
expect_above "$settings" "the settings window"

# "Reset to Defaults..." lies over the gadget; a click there asks the settings window's
# question, which opens above the gadget too.
read -r sx sy _ _ < <(geometry "$settings")
read -r gx gy gw gh < <(geometry "$win")
bx=$((sx + 141)) by=$((sy + 251))
[ "$bx" -gt "$gx" ] && [ "$bx" -lt $((gx + gw)) ] && [ "$by" -gt "$gy" ] && [ "$by" -lt $((gy + gh)) ] ||
  fail "the reset button at $bx,$by is not over the gadget at $gx,$gy ${gw}x$gh"
xdotool mousemove "$bx" "$by" click 1
box=$(poll 50 0.1 shown_window '^Confirm$') || fail "the click on Reset to Defaults... did not reach the settings window"
expect_above "$box" "the question box"
# While its question is open, the settings window takes no input, its close button neither.
/usr/bin/python3 "$E2E_HERE/close_window.py" "$settings"
sleep 0.5
shown_window '^Settings$' >/dev/null || fail "the settings window closed while its question was open"
xdotool key Escape # No
poll 50 0.1 no_shown_window '^Confirm$' || fail "the question box stayed"
/usr/bin/python3 "$E2E_HERE/close_window.py" "$settings"
poll 50 0.1 no_shown_window '^Settings$' || fail "the settings window stayed"

# The feedback window, from the gadget's own menu.
open_menu "$program" $((gx + 40)) $((gy + 40))
xdotool key e # Send Feedback...
feedback=$(poll 50 0.1 shown_window '^Volumetta feedback$') || fail "no feedback window"
expect_above "$feedback" "the feedback window"
/usr/bin/python3 "$E2E_HERE/close_window.py" "$feedback"
poll 50 0.1 no_shown_window '^Volumetta feedback$' || fail "the feedback window stayed"

# The windows belong to the gadget, yet open while it waits closed in the tray.
/usr/bin/python3 "$E2E_HERE/close_window.py" "$win"
poll 50 0.1 no_shown_window '^OMBRANE - Volumetta$' || fail "closing did not hide the gadget"
# Where no notification service shows the "Still Here" reminder, the tray's own balloon lies
# over the icon for a while, and a click may only take it away: the menu is waited for
# itself, with a second click when the first one met the balloon.
menu_open() { [ -n "$(/usr/bin/python3 "$E2E_HERE/xquery.py" menu)" ]; }
xdotool mousemove "$cx" "$cy" click 3
if ! poll 20 0.1 menu_open; then
  xdotool click 3
  poll 30 0.1 menu_open || fail "the tray menu did not open with the gadget closed"
fi
sleep 0.2
xdotool key Down Down Return # Show Form, Settings...
poll 50 0.1 shown_window '^Settings$' >/dev/null || fail "no settings window while the gadget is closed"
echo "PASS [$E2E_DESKTOP]: settings, its question and feedback open above the gadget, and settings with the gadget closed"
