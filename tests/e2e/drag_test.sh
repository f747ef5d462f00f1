#!/usr/bin/env bash
# A user drags the gadget window; its new place lands in settings.ini beside the program.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_tray_host
install_program "$WORK/bin"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"

win=$(gadget_window)
[ "$(xdotool getwindowname "$win")" = "OMBRANE - Volumetta" ] || fail "title"
read -r x y w h < <(geometry "$win")
# No settings yet: the right and bottom edges sit at the work area's width and height.
[ $((x + w)) -eq 1280 ] && [ $((y + h)) -eq 800 ] || fail "default place $x,$y ${w}x$h"
sleep 0.3
[ ! -e "$WORK/bin/settings.ini" ] || fail "start-up wrote settings"

drag_window "$win" -300 -200
read -r nx ny _ _ < <(geometry "$win")
[ "$nx" -eq $((x - 300)) ] && [ "$ny" -eq $((y - 200)) ] || fail "window at $nx,$ny after the drag"
wait_for_value "$WORK/bin/settings.ini" Left "$nx"
wait_for_value "$WORK/bin/settings.ini" Top "$ny"
[ -z "$(find "$WORK" -name chk.tmp)" ] || fail "chk.tmp left behind"
[ ! -e "$WORK/home/.config/OMBRANE/Volumetta/settings.ini" ] || fail "settings went to the user folder"
echo "PASS: dragged to $nx,$ny and stored"
