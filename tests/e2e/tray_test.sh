#!/usr/bin/env bash
# The tray icon as a user meets it: its menu, "Stay On Top", closing the gadget and bringing
# it back with a click on the icon, and "Exit". On XFCE the icon is a StatusNotifierItem in
# the panel, whose menu the panel draws, and the reminder on closing is a notification; in
# an XEmbed tray it is a balloon, a tooltip window of the program's own. Only the user's
# closing says "Still Here": neither "Exit" nor "Reset to Defaults..." with Yes does.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
if [ "$E2E_DESKTOP" = xfce ]; then
  watch_notifications
else
  spawn maps /usr/bin/python3 "$E2E_HERE/map_watch.py"
  wait_until 50 "the window watch did not start" grep -q '^watching$' "$WORK/maps.log"
fi

# reminders_of <pid>: how many "Still Here" reminders the desktop has been asked to show
# so far; in an XEmbed tray, the windows that <pid> mapped or that were gone before they
# could be read (a process that maps its balloon as it ends leaves just that).
reminders_of() {
  if [ "$E2E_DESKTOP" = xfce ]; then
    grep -c '"Still Here"' "$WORK/notifications.log" || true
  else
    grep -c -e "^map $1 " -e '^map gone$' "$WORK/maps.log" || true
  fi
}

# balloon_shown <pid>: <pid> has shown its reminder, as a notification or a balloon.
balloon_shown() {
  if [ "$E2E_DESKTOP" = xfce ]; then
    grep -q '"Still Here"' "$WORK/notifications.log"
  else
    # Larger than the icon's own one-line tooltip.
    awk -v pid="$1" '$2 == pid && $3 == "TOOLTIP" { split($4, s, "x"); if (s[2] > 40) found = 1 }
      END { exit !found }' "$WORK/maps.log"
  fi
}

# ends_without_reminder <pid> <reminders before> <what>: the process ends and neither it nor
# anything it left asked for a reminder after <what>.
ends_without_reminder() {
  poll 50 0.1 process_gone "$1" || fail "$3 did not end the program"
  # Long enough for a notification sent at the end to reach the log.
  sleep 1
  [ "$(reminders_of "$1")" -eq "$2" ] ||
    fail "$3 showed \"Still Here\" as the program ended: $(tail -n 5 "$WORK/maps.log" "$WORK/notifications.log" 2>/dev/null)"
}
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
ini="$SETTINGS_INI"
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
# What the checks below watch sees this reminder.
wait_until 50 "no \"Still Here\" on closing" balloon_shown "$program"
if [ "$E2E_DESKTOP" = xfce ]; then
  grep -q '"OMBRANE - Volumetta"' "$WORK/notifications.log" || fail "the notification's text"
  [ -n "$artifacts" ] && sleep 0.5 && screen_shot "$artifacts/still-here.png"
fi

xdotool mousemove "$cx" "$cy" click 1
win=$(gadget_window)
wait_until 30 "back at $(outer_geometry "$win"), was $gx,$gy ${gw}x$gh" \
  test "$(outer_geometry "$win")" = "$gx $gy $gw $gh"

# The balloon of the closing has gone by the time the menu is opened again.
sleep 1
open_menu "$program" "$cx" "$cy"
before=$(reminders_of "$program")
xdotool key x # E&xit
ends_without_reminder "$program" "$before" "Exit"
wait_exit_ok "$program"

# "Reset to Defaults..." with Yes: this copy ends and a new one starts.
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
read -r cx cy < <(tray_icon_centre)
open_menu "$program" "$cx" "$cy"
xdotool key Down Down Return # Show Form, Settings...
settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
read -r sx sy _ _ < <(geometry "$settings")
xdotool mousemove $((sx + 140)) $((sy + 251)) click 1 # Reset to Defaults...
poll 50 0.1 shown_window '^Confirm$' >/dev/null || fail "no question before the reset"
before=$(reminders_of "$program")
xdotool key y # &Yes
ends_without_reminder "$program" "$before" "Reset to Defaults"
unset 'E2E_PIDS[-1]'
restarted=$(poll 50 0.1 pgrep -f "^$WORK/bin/volumetta\$") || fail "the reset did not start the program again"
E2E_PIDS+=("$restarted")
echo "PASS [$E2E_DESKTOP]: tray menu, stay on top, close and restore, exit and reset without a reminder"
