#!/usr/bin/env bash
# Several screens, as a user with a second monitor meets them. Two screens side by side: a
# place on the right one (Left=1500) is kept over three starts, the update notice comes up on
# the primary screen meanwhile, the settings window opens on the gadget's screen, and
# unplugging the right screen under the running gadget brings it onto the left one. One screen: a place left on a screen that is gone (Left=2000,
# Top=-500) brings the gadget up whole on the screen. settings.ini keeps the stored place
# through all of it: only the user's moves are written.
# Usage: screens_test.sh <volumetta> <artifacts folder> <volumetta-service>
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:?the artifacts folder}/screens
service_exe=${3:?the service executable}

start_service "$service_exe"
install_program "$WORK/bin"
mkdir -p "$WORK/home" "$artifacts"
ini=$SETTINGS_INI

run_program() {
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
    VOLUMETTA_SERVICE_HOST="$https_address" VOLUMETTA_SERVICE_HTTP_HOST="$http_address" \
    VOLUMETTA_CA_FILE="$ca_file"
  win=$(gadget_window)
}

# store <settings lines>: settings.ini holds them, and a copy to compare it with.
store() {
  printf '[Settings]\r\n%s' "$1" >"$ini"
  cp "$ini" "$WORK/stored.ini"
}

file_kept() {
  cmp -s "$ini" "$WORK/stored.ini" || fail "$1 changed settings.ini: $(cat "$ini")"
}

# within <window> <left> <right>: the outer window lies whole between the two x and within
# the screen's height.
within() {
  local x y w h
  read -r x y w h < <(outer_geometry "$1")
  [ "$x" -ge "$2" ] && [ $((x + w)) -le "$3" ] && [ "$y" -ge 0 ] && [ $((y + h)) -le 800 ]
}

# --- Two screens of 1280x800 side by side, the left one primary.
E2E_SCREENS=two start_display
store $'Left=1500\r\nTop=300\r\n'
for start in 1 2 3; do
  run_program
  if [ "$start" = 1 ]; then
    notice=$(poll 100 0.1 shown_window '^UPDATE AVAILABLE$') ||
      { cat "$WORK/program.log" >&2; fail "no update notice"; }
    sleep 0.5 # past the grow animation
    read -r nx ny nw _ < <(geometry "$notice")
    read -r _ area_top _ _ < <(work_area)
    [ $((nx + nw)) -eq 1275 ] && [ "$ny" -eq $((area_top + 5)) ] ||
      fail "the notice at $nx,$ny, ${nw} wide: not at the primary screen's top right"
  fi
  sleep 1.5 # longer than the window takes to settle
  read -r x y _ _ < <(outer_geometry "$win")
  [ "$x $y" = "1500 300" ] || fail "start $start on two screens: outer at $x,$y, stored 1500,300"
  file_kept "start $start on two screens"
  [ "$start" = 3 ] || stop_program
done
# The settings window, opened from the gadget's menu, comes up on the gadget's screen. A click
# first: openbox gives the focus to a window on its first press, and would close the menu.
xdotool mousemove 1600 320 click 1 sleep 0.3 click 3
sleep 0.5
xdotool key Down Down Return # Show Form, Settings...
settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
read -r sx _ sw _ < <(geometry "$settings")
[ "$sx" -ge 1280 ] && [ $((sx + sw)) -le 2560 ] ||
  fail "the settings window at $sx, $sw wide: not on the gadget's screen"
screen_shot "$artifacts/two-screens.png"
/usr/bin/python3 "$E2E_HERE/close_window.py" "$settings"
poll 50 0.1 no_shown_window '^Settings$' || fail "the settings window did not close"

# The right screen goes while the gadget is on it.
remove_screen right
wait_until 50 "the right screen went, the gadget stayed at $(outer_geometry "$win")" \
  within "$win" 0 1280
sleep 1.5
file_kept "unplugging the right screen"
screen_shot "$artifacts/right-screen-gone.png"
echo "after the right screen went: $(outer_geometry "$win")"
stop_all

# --- One screen of 1280x800, a place on a screen that is gone.
start_display
store $'Left=2000\r\nTop=-500\r\n'
run_program
wait_until 50 "Left=2000, Top=-500 on one screen: outer at $(outer_geometry "$win")" \
  within "$win" 0 1280
sleep 1.5
within "$win" 0 1280 || fail "the gadget left the screen again: $(outer_geometry "$win")"
file_kept "a start with the place on no screen"
echo "Left=2000, Top=-500 on one screen: $(outer_geometry "$win")"
echo "PASS [$E2E_DESKTOP]: kept on the second screen, notice on the primary, brought back from a screen that went and from no screen, nothing written"
