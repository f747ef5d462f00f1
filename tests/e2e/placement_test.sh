#!/usr/bin/env bash
# Where the gadget comes up, as a user of each desktop sees it: the outer window, frame
# included, at the work area's bottom right without settings; a stored outer size and place
# taken as they are, three starts in a row; and start-up never writing settings.ini, with
# "Stay On Top" restored from it too.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
install_program "$WORK/bin"
ini="$SETTINGS_INI"

# run_once: starts the program, waits for its window to settle, and ends it.
run_once() {
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
  win=$(gadget_window)
  sleep 1.5 # longer than the window takes to settle after the window manager framed it
  read -r x y w h < <(outer_geometry "$win")
  stop_all_but_desktop
}

# stop_all_but_desktop: ends the program (the newest process), leaving the desktop.
stop_all_but_desktop() {
  kill "${E2E_PIDS[-1]}"
  wait "${E2E_PIDS[-1]}" 2>/dev/null || true
  unset 'E2E_PIDS[-1]'
}

# --- No settings: the outer corner on the work area's, and no file appears.
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
win=$(gadget_window)
if [ "$E2E_PLACEMENT" = 1 ]; then
  wait_until 30 "default place $(outer_geometry "$win"), work area $(work_area)" at_default_place "$win"
fi
[ -n "$artifacts" ] && mkdir -p "$artifacts" && screen_shot "$artifacts/first-start.png"
sleep 1.5
[ ! -e "$ini" ] || fail "a first start wrote settings.ini: $(cat "$ini")"
stop_all_but_desktop

# --- A stored outer size and place, three starts in a row.
printf '[Settings]\r\nLeft=200\r\nTop=150\r\nWidth=400\r\nHeight=300\r\n' >"$ini"
cp "$ini" "$WORK/stored.ini"
for start in 1 2 3; do
  run_once
  if [ "$E2E_PLACEMENT" = 1 ]; then
    [ "$x $y $w $h" = "200 150 400 300" ] || fail "start $start: outer $x,$y ${w}x$h, stored 200,150 400x300"
  else
    # The compositor places the window; the size is still the stored outer size.
    [ "$w $h" = "400 300" ] || fail "start $start: outer ${w}x$h, stored 400x300"
  fi
  cmp -s "$ini" "$WORK/stored.ini" || fail "start $start changed settings.ini: $(cat "$ini")"
done

# --- "Stay On Top" stored alone: restored, and the file stays byte for byte.
printf '[Settings]\r\nStayOnTop=1\r\n' >"$ini"
cp "$ini" "$WORK/stored.ini"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
win=$(gadget_window)
if [ "$E2E_STACKING" = 1 ]; then
  wait_until 30 "StayOnTop=1 did not keep the window above" window_above "$win"
fi
if [ "$E2E_PLACEMENT" = 1 ]; then
  wait_until 30 "on top at $(outer_geometry "$win"), not the default place" at_default_place "$win"
fi
sleep 1.5
cmp -s "$ini" "$WORK/stored.ini" || fail "StayOnTop=1 changed settings.ini: $(cat "$ini")"
stop_all_but_desktop
echo "PASS [$E2E_DESKTOP]: default place, stored outer size and place three times, nothing written"
