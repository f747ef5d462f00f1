#!/usr/bin/env bash
# The program lives in a folder its user may not write to: the settings go to the user's
# config folder under OMBRANE/Volumetta, and no probe file is left anywhere. When that folder
# cannot be written either, the user is told once, in a box above the window they work in
# that holds nothing up: the number typed into the settings window keeps every digit and is
# the one in force, and a long drag moves the gadget all the way.
source "$(dirname "$0")/lib.sh" "$1"

# error_boxes: the shown error boxes, which bear the program's title.
error_boxes() {
  xdotool search --onlyvisible --name '^Volumetta$' 2>/dev/null || true
}

# only_box_above <window>: the one error box shown is kept above <window> (its transient).
only_box_above() {
  local boxes
  boxes=$(error_boxes)
  [ "$(echo "$boxes" | grep -c .)" -eq 1 ] &&
    xprop -id "$boxes" WM_TRANSIENT_FOR | grep -q "# $(printf '0x%x' "$1")\$"
}

start_display
install_program "$WORK/bin"
mkdir -p "$WORK/home"
if [ "$(id -u)" -eq 0 ]; then
  # root writes through permission bits, so the program runs as an unprivileged user.
  chown -R nobody "$WORK/home"
  # A display that asks for authorization (Xwayland's) lets that user in, as a session would.
  xhost +si:localuser:nobody >/dev/null
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 555 "$WORK/bin"
  as_user=()
fi
start_program "$WORK/bin" "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$WORK/home"

win=$(gadget_window)
needs_input "a drag"
drag_window "$win" -120 -80
read -r nx ny _ _ < <(outer_geometry "$win")
settings="$WORK/home/.config/OMBRANE/Volumetta/settings.ini"
wait_for_value "$settings" Left "$nx"
wait_for_value "$settings" Top "$ny"
[ ! -e "$WORK/bin/settings.ini" ] || fail "settings beside the program"
[ -z "$(find "$WORK" -name chk.tmp)" ] || fail "chk.tmp left behind"
chmod 755 "$WORK/bin"

# The folder can no longer be written. "95" typed into "Warn at % used": the "9" fails and is
# told once, above the settings window, and the "5" is typed on.
folder=$(dirname "$settings")
chmod 555 "$folder"
read -r gx gy gw gh < <(geometry "$win")
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2)) click 3
sleep 0.5
xdotool key Down Down Return # Show Form, Settings...
settings_window=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
read -r sx sy _ _ < <(geometry "$settings_window")
xdotool mousemove $((sx + 224)) $((sy + 341)) click 1 sleep 0.2 key ctrl+a type --delay 150 95
wait_until 30 "no single error box above the settings window: $(error_boxes)" only_box_above "$settings_window"
sleep 0.5
[ "$(error_boxes | grep -c .)" -eq 1 ] || fail "more than one error box"
[ ! -e "$settings" ] || ! grep -qi WarnPercentUsed "$settings" || fail "written to a folder that cannot be written"
# Once the folder can be written again the next step is stored: from the 95 the field kept.
chmod 755 "$folder"
xdotool key Up
wait_for_value "$settings" WarnPercentUsed 96
/usr/bin/python3 "$E2E_HERE/close_window.py" "$(error_boxes)"
/usr/bin/python3 "$E2E_HERE/close_window.py" "$settings_window"
poll 50 0.1 no_shown_window '^Settings$' || fail "the settings window did not close"
wait_until 50 "the error box did not close" test -z "$(error_boxes)"

# A long drag with the folder unwritable again: the gadget goes all the way, told once.
chmod 555 "$folder"
read -r x y _ _ < <(outer_geometry "$win")
drag_window "$win" -400 -240
read -r nx ny _ _ < <(outer_geometry "$win")
[ "$nx" -eq $((x - 400)) ] && [ "$ny" -eq $((y - 240)) ] ||
  fail "the drag stopped at $nx,$ny on its way from $x,$y to $((x - 400)),$((y - 240))"
wait_until 30 "no single error box above the gadget: $(error_boxes)" only_box_above "$win"
has_value "$settings" Left "$nx" && fail "written to a folder that cannot be written"
chmod 755 "$folder"
echo "PASS [$E2E_DESKTOP]: settings in $settings; an unwritable folder told once, typing and drag went on"
