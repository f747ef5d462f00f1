#!/usr/bin/env bash
# A user drags the gadget window; its new place lands in settings.ini: beside the program in a
# folder of the user's own, in the user's folder for root.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_tray_host
install_program "$WORK/bin"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"

win=$(gadget_window)
[ "$(xdotool getwindowname "$win")" = "OMBRANE - Volumetta" ] || fail "title"
# No settings yet: the outer right and bottom edges sit on the work area's.
[ "$E2E_PLACEMENT" = 1 ] && wait_until 30 "default place $(outer_geometry "$win"), work area $(work_area)" at_default_place "$win"
read -r x y w h < <(outer_geometry "$win")
sleep 1
[ ! -e "$SETTINGS_INI" ] || fail "start-up wrote settings: $(cat "$SETTINGS_INI")"
needs_input "a drag"
drag_window "$win" -300 -200
read -r nx ny _ _ < <(outer_geometry "$win")
[ "$nx" -eq $((x - 300)) ] && [ "$ny" -eq $((y - 200)) ] || fail "window at $nx,$ny after the drag"
wait_for_value "$SETTINGS_INI" Left "$nx"
wait_for_value "$SETTINGS_INI" Top "$ny"
[ -z "$(find "$WORK" -name chk.tmp)" ] || fail "chk.tmp left behind"
if [ "$(id -u)" -eq 0 ]; then
  [ ! -e "$WORK/bin/settings.ini" ] || fail "root's settings went beside the program"
else
  [ ! -e "$WORK/home/.config/OMBRANE/Volumetta/settings.ini" ] || fail "settings went to the user folder"
fi
echo "PASS [$E2E_DESKTOP]: dragged to $nx,$ny and stored"
