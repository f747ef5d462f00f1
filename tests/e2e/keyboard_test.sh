#!/usr/bin/env bash
# The settings window and the dialogs it opens, from the keyboard alone under a real window
# manager: Enter presses the focused button, Escape closes, and a closed colour picker hands
# the keyboard back to the font dialog it was opened from, not to the settings window.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_tray_host
install_program "$WORK/bin"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
gadget_window >/dev/null

read -r cx cy < <(tray_icon_centre)
needs_input "the keyboard in the settings window"
open_menu "$program" "$cx" "$cy"
xdotool key Down Down Return # Show Form, Settings...
poll 50 0.1 shown_window '^Settings$' >/dev/null || fail "no settings window"

if [ "$E2E_DESKTOP" = bare ]; then
  # Without a window manager no window is handed the focus; the widget tests drive the
  # program's own part of it on such a display.
  echo "PASS [$E2E_DESKTOP]: up to the keyboard, which no window manager hands to a window here"
  exit 0
fi
# active_title: the title of the window the window manager has given the focus.
active_title() {
  local active
  active=$(active_window)
  [ -n "$active" ] && xdotool getwindowname "$active" 2>/dev/null || echo nothing
}
# active_is <title regex>: the window with the focus has that title.
active_is() { [[ "$(active_title)" =~ $1 ]]; }
poll 50 0.1 active_is '^Settings$' || fail "the settings window never had the focus; $(active_title) had"

# The first button, "Edit Font...", has the focus when the window opens.
xdotool key Return
poll 50 0.1 shown_window '^Font$' >/dev/null || fail "Enter on Edit Font opened no font dialog"
poll 50 0.1 active_is '^Font$' || fail "the font dialog did not take the focus; $(active_title) had"
# Back from the first control round the end of the chain: Cancel, OK, then the colour button.
xdotool key shift+Tab shift+Tab shift+Tab Return
poll 50 0.1 shown_window '^Select Colou?r$' >/dev/null || fail "Enter on the colour button opened no picker"
poll 50 0.1 active_is '^Select Colou?r$' || fail "the picker did not take the focus; $(active_title) had"
xdotool key Escape
poll 50 0.1 no_shown_window '^Select Colou?r$' || fail "Escape left the picker open"
poll 50 0.1 active_is '^Font$' || fail "after the picker $(active_title) has the focus, not the font dialog"
# The colour button has the keyboard again: Enter opens the picker once more.
xdotool key Return
poll 50 0.1 shown_window '^Select Colou?r$' >/dev/null || fail "Enter after the picker reached no colour button"
xdotool key Escape
poll 50 0.1 no_shown_window '^Select Colou?r$' || fail "Escape left the second picker open"
poll 50 0.1 active_is '^Font$' || fail "after the second picker $(active_title) has the focus"

xdotool key Escape
poll 50 0.1 no_shown_window '^Font$' || fail "Escape left the font dialog open"
poll 50 0.1 active_is '^Settings$' || fail "after the font dialog $(active_title) has the focus"
[ ! -e "$SETTINGS_INI" ] || fail "cancelled dialogs wrote $(cat "$SETTINGS_INI")"
xdotool key Escape
poll 50 0.1 no_shown_window '^Settings$' || fail "Escape left the settings window open"
echo "PASS [$E2E_DESKTOP]: Enter, Escape and the focus after each nested dialog"
