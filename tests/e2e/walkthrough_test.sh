#!/usr/bin/env bash
# One run as a user meets the program, against the maker's service on loopback publishing
# 2.1: first start with no settings at the bottom right, a drag, the update notice coming
# and going, the tray menu, a new gauge colour chosen in Qt's colour dialog, stay on top,
# feedback that lands in the service's database, the about window, exit; then a second
# start that comes back where the window was left, kept on top, in the chosen colour.
# Every step leaves a screenshot in <artifacts folder>/walkthrough/.
# Usage: walkthrough_test.sh <volumetta> <artifacts folder> <volumetta-service>
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:?the artifacts folder}/walkthrough
service_exe=${3:?the service executable}
rm -rf "$artifacts"
mkdir -p "$artifacts"
here=$(dirname "$0")

start_service "$service_exe"

start_display
start_tray_host
install_program "$WORK/bin"
mkdir -p "$WORK/home"
settings_ini="$SETTINGS_INI"
run_program() {
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
    VOLUMETTA_SERVICE_HOST="$https_address" VOLUMETTA_SERVICE_HTTP_HOST="$http_address" \
    VOLUMETTA_CA_FILE="$ca_file"
  program=${E2E_PIDS[-1]}
}

shots=0
# shot <name> [window]: the window (the whole screen without one) as the next step's picture.
shot() {
  shots=$((shots + 1))
  import -window "${2:-root}" "$artifacts/$(printf %02d "$shots")-$1.png"
}

# window_named <title regex> [tenths of a second]: the id of a shown window with that
# title, waiting for it.
window_named() {
  poll "${2:-50}" 0.1 shown_window "$1" && return 0
  cat "$WORK/program.log" >&2
  fail "no window '$1'"
}

# window_gone <title regex> [tenths of a second]
window_gone() {
  poll "${2:-50}" 0.1 no_shown_window "$1" || fail "the window '$1' is still there"
}

# click_at <window> <x> <y>: a left click at a point of the window.
click_at() {
  local x y _w _h
  read -r x y _w _h < <(geometry "$1")
  xdotool mousemove "$((x + $2))" "$((y + $3))" click 1
}

# colour_pixels <window> <#rrggbb>: how many pixels of the window show exactly that colour.
colour_pixels() {
  import -window "$1" -depth 8 "$WORK/colour.png"
  convert "$WORK/colour.png" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}

# menu_geometry: "x y width height" of the open tray menu (a popup window, the program's
# own or the panel's for a StatusNotifierItem), or nothing.
menu_geometry() {
  /usr/bin/python3 "$E2E_HERE/xquery.py" menu
}

# menu_open: the tray menu is shown.
menu_open() {
  [ -n "$(menu_geometry)" ]
}

# open_tray_menu: right-clicks the tray icon until its menu shows. A click that comes a
# moment after a command has re-created the gadget window may be lost, as a hand's rarely
# is; the next one opens the menu.
open_tray_menu() {
  for _ in 1 2 3; do
    xdotool mousemove "$cx" "$cy" click 3
    poll 10 0.1 menu_open && return 0
  done
  fail "the tray menu did not open"
}

# bars_in_colour <after what>: waits until the bars' filled parts are painted in the chosen
# colour, as many pixels as they had in the default one (give or take a few per cent, as
# the volumes fill), and none are left in the default colour.
bars_in_colour() {
  local painted=0 old=0
  poll 30 0.1 bars_painted && return 0
  fail "after $1 the bars show $painted pixels of the chosen colour (and $old of the old), filled were $filled"
}

# bars_painted: counts the pixels in the chosen colour and in the old one into bars_in_colour's
# `painted` and `old`, and succeeds when they are as bars_in_colour waits for.
bars_painted() {
  painted=$(colour_pixels "$win" '#c03030')
  old=$(colour_pixels "$win" '#4466a3')
  [ "$painted" -ge $((filled * 95 / 100)) ] && [ "$painted" -le $((filled * 105 / 100)) ] &&
    [ "$old" -eq 0 ]
}

# tray_menu_shot: the open tray menu and the icon it belongs to, cut from the screen.
tray_menu_shot() {
  local x y w h
  read -r x y w h < <(menu_geometry)
  [ -n "$h" ] || fail "no menu window"
  shots=$((shots + 1))
  import -window root "$WORK/screen.png"
  # From the menu's left edge to the screen's right, and from the top down to its bottom.
  convert "$WORK/screen.png" -crop "$((1280 - x + 8))x$((y + h + 8))+$((x - 8))+0" +repage \
    "$artifacts/$(printf %02d "$shots")-tray-menu.png"
}

# --- First start, no settings anywhere.
run_program
win=$(gadget_window)
if [ "$E2E_PLACEMENT" = 1 ]; then
  wait_until 30 "first place $(outer_geometry "$win"), not the work area's bottom right" at_default_place "$win"
fi
sleep 1 # settled where the window manager framed it
read -r x y w h < <(outer_geometry "$win")
shot gadget "$win"
[ ! -e "$settings_ini" ] || fail "start-up wrote settings"
needs_input "the first drag"

# --- Drag it to the top left, clear of the windows that open in the middle of the screen
# (the pictures of its bars are taken from the screen); the place lands in settings.ini.
drag_window "$win" -850 -650
read -r dx dy _ _ < <(outer_geometry "$win")
[ "$dx $dy" = "$((x - 850)) $((y - 650))" ] || fail "at $dx,$dy after the drag"
wait_for_value "$settings_ini" Left "$dx"
wait_for_value "$settings_ini" Top "$dy"
shot dragged

# --- The update check finds 2.1: the notice grows in at the top right, then goes by itself.
notice=$(window_named '^UPDATE AVAILABLE$' 100)
# notice_grown: reads the notice's place and size into nx ny nw nh; succeeds at its design size.
notice_grown() {
  read -r nx ny nw nh < <(geometry "$notice")
  [ "$nw $nh" = "320 68" ]
}
poll 20 0.05 notice_grown || true
# 5 pixels inside the top right of the primary screen's work area, clear of a panel along the
# top; where the desktop places windows itself, at the screen's top or the work area's.
read -r _ area_top _ _ < <(work_area)
if [ "$E2E_PLACEMENT" = 1 ]; then
  [ "$ny" -eq $((area_top + 5)) ]
else
  [ "$ny" -eq 5 ] || [ "$ny" -eq "$area_top" ]
fi && [ "$nw $nh" = "320 68" ] && [ $((nx + nw)) -eq 1275 ] || fail "notice at $nx,$ny ${nw}x$nh"
sleep 0.2 # its contents painted after the last growing step
shot update-notice "$notice"
[ "$(sqlite3 "$database" "SELECT appname, version FROM checks")" = "OMBRANE - Volumetta|2.0" ] ||
  fail "checks: $(sqlite3 "$database" "SELECT * FROM checks")"
# It covers the tray icon while it is there, so the menu waits for it to go.
window_gone '^UPDATE AVAILABLE$' 200
shot notice-gone

# --- The tray menu; Settings...
read -r cx cy < <(tray_icon_centre)
open_tray_menu
tray_menu_shot
xdotool key Down Down Return # Show Form, Settings...
settings=$(window_named '^Settings$')
sleep 0.2 # painted
shot settings "$settings"

# --- Edit Gauge Fore Color...: Qt's colour dialog; its HTML field takes the colour.
# The bars' filled parts in the default colour: the chosen one is to cover as much.
filled=$(colour_pixels "$win" '#4466a3')
[ "$filled" -gt 100 ] || fail "only $filled pixels of the bars are filled"
[ "$(colour_pixels "$win" '#c03030')" -eq 0 ] || fail "the chosen colour is there before it is chosen"
click_at "$settings" 141 165
dialog=$(window_named '^Select Color$')
xdotool key alt+h ctrl+a type '#c03030'
shot colour-dialog "$dialog"
xdotool key Return
window_gone '^Select Color$'
wait_for_value "$settings_ini" GaugeForeColor "\$003030C0"
bars_in_colour "the new colour"
shot gauge-colour "$win"
/usr/bin/python3 "$here/close_window.py" "$settings"
window_gone '^Settings$'

# --- Stay On Top from the menu.
open_tray_menu
xdotool key Down Down Down Return # Show Form, Settings..., Stay On Top
wait_for_value "$settings_ini" StayOnTop 1
[ "$(gadget_window)" = "$win" ] || fail "Stay On Top made the window anew"
if [ "$E2E_STACKING" = 1 ]; then
  wait_until 30 "not kept on top" window_above "$win"
fi
read -r tx ty _ _ < <(outer_geometry "$win")
[ "$tx $ty" = "$dx $dy" ] || fail "moved to $tx,$ty when put on top"
shot stay-on-top

# --- Send Feedback...: "I like it!", a message, Send; the service stores it.
open_tray_menu
xdotool key e # S&end Feedback...
feedback=$(window_named '^Volumetta feedback$')
read -r _ _ fw fh < <(geometry "$feedback")
message="Clear at a glance; it keeps to its corner."
click_at "$feedback" $((fw / 2)) $((fh / 2)) # into the message box
xdotool type --delay 5 "$message"
click_at "$feedback" 130 23 # I like it!
sleep 0.2
shot feedback "$feedback"
click_at "$feedback" $((fw - 89)) $((fh - 20)) # Send
answer=$(window_named '^(Success|Failure)$')
shot feedback-sent "$answer"
[ "$(xdotool getwindowname "$answer")" = Success ] || fail "the feedback was not delivered"
xdotool key Return
window_gone '^Volumetta feedback$'
stored=$(sqlite3 "$database" \
  "SELECT appname || '|' || version || '|' || (feedback = 'I like it!' || char(13) || '$message') FROM feedback")
[ "$stored" = "OMBRANE - Volumetta|2.0|1" ] || fail "feedback stored: $(sqlite3 "$database" "SELECT * FROM feedback")"

# --- About..., then its OK button.
open_tray_menu
xdotool key a # &About...
about=$(window_named '^About Volumetta$')
sleep 0.5 # a little of the letter rain
shot about "$about"
click_at "$about" 158 284 # OK
window_gone '^About Volumetta$'

# --- Exit.
open_tray_menu
xdotool key x # E&xit
wait_exit_ok "$program"
shot exited

# --- Second start: where it was left, on top, in the chosen colour.
run_program
win=$(gadget_window)
wait_until 30 "second start at $(outer_geometry "$win"), left at $dx,$dy ${w}x$h" \
  test "$(outer_geometry "$win")" = "$dx $dy $w $h"
if [ "$E2E_STACKING" = 1 ]; then
  wait_until 30 "not on top after a restart" window_above "$win"
fi
bars_in_colour "a restart"
shot second-start
echo "PASS [$E2E_DESKTOP]: walk-through; screenshots in $artifacts"
