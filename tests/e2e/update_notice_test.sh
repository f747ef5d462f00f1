#!/usr/bin/env bash
# The local service publishes 2.1 and the program is 2.0: within a few seconds of start the
# update notice grows into view at the top right of the screen, and about eleven seconds
# later it is gone on its own, though a modal window of the program opened while it grew
# (the feedback window) is still open then. A screenshot of it is kept with the test output.
# Usage: update_notice_test.sh <volumetta> <artifacts folder> <volumetta-service>
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:?the artifacts folder}
service_exe=${3:?the service executable}

start_service "$service_exe"

start_display
start_tray_host
install_program "$WORK/bin"
mkdir -p "$WORK/home"
started=$(date +%s%N)
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  VOLUMETTA_SERVICE_HOST="$https_address" VOLUMETTA_SERVICE_HTTP_HOST="$http_address" \
  VOLUMETTA_CA_FILE="$ca_file"
program=${E2E_PIDS[-1]}
gadget=$(gadget_window)
echo "gadget after $((($(date +%s%N) - started) / 1000000)) ms"

notice=$(poll 100 0.1 shown_window '^UPDATE AVAILABLE$') || true
appeared=$(date +%s%N)
[ -n "$notice" ] || { cat "$WORK/program.log" >&2; fail "no update notice within 10 s of start"; }
echo "notice after $(((appeared - started) / 1000000)) ms"
if [ "$E2E_INPUT" = 1 ]; then
  # While the notice grows, the feedback window (modal) opens, a feedback goes, and its
  # "Success" box stays open past the notice's time. The gadget's own menu, as the notice
  # may cover a tray at the top right.
  read -r gx gy gw gh < <(geometry "$gadget")
  open_menu "$program" $((gx + gw / 2)) $((gy + gh / 2))
  xdotool key e # Send Feedback...
  feedback=$(poll 50 0.1 shown_window '^Volumetta feedback$') || fail "no feedback window"
  read -r fx fy fw fh < <(geometry "$feedback")
  xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1 type --delay 5 "Fine."
  xdotool mousemove $((fx + 130)) $((fy + 23)) click 1 # I like it!
  xdotool mousemove $((fx + fw - 89)) $((fy + fh - 20)) click 1 # Send
  poll 50 0.1 shown_window '^Success$' >/dev/null || fail "no Success box"
fi

# Its right edge and top 5 pixels inside the primary screen's work area (a panel along the
# top, as on XFCE, does not cover it), at its design size.
read -r x y w h < <(geometry "$notice")
[ "$w" -eq 320 ] && [ "$h" -eq 68 ] || fail "notice size ${w}x$h"
read -r area_x area_top area_w _ < <(work_area)
if [ "$E2E_PLACEMENT" = 1 ]; then
  [ $((x + w)) -eq $((area_x + area_w - 5)) ] && [ "$y" -eq $((area_top + 5)) ] ||
    fail "notice at $x,$y (work area from $area_x,$area_top, $area_w wide)"
fi

sleep 0.5 # past the grow animation
# Grown whole: no part of it is cut away any more.
shape=$(xwininfo -shape -id "$notice" | sed -n 's/.*Window shape extents: *-geometry \([0-9]*x[0-9]*\).*/\1/p')
[ -z "$shape" ] || [ "$shape" = "${w}x$h" ] || fail "the notice shows only $shape of itself"
mkdir -p "$artifacts"
shot="$artifacts/update_notice.png"
screen_shot "$shot"
echo "Screenshot: $shot"

# What the service was told, and what the program keeps of it.
sent=$(sqlite3 "$database" "SELECT version, howmany FROM checks")
[ "$sent" = "2.0|1" ] || fail "the service recorded '$sent'"
state="$WORK/home/.config/OMBRANE/Volumetta/state.ini"
[ "$(ini_value "$state" CurrentVersion)" = "2.1" ] || fail "CurrentVersion in $state"
[ "$(ini_value "$state" LastUpdateCheckCount)" = "1" ] || fail "LastUpdateCheckCount in $state"

poll 200 0.1 no_shown_window '^UPDATE AVAILABLE$' || true
gone=$(date +%s%N)
[ -z "$(xdotool search --onlyvisible --name '^UPDATE AVAILABLE$' 2>/dev/null)" ] ||
  fail "the notice is still there 20 s after it came"
shown=$(((gone - appeared) / 1000000))
# Eleven one-second ticks from its creation; the bounds only tell "about eleven" from
# "at once" and "never".
[ "$shown" -ge 9000 ] && [ "$shown" -le 16000 ] || fail "the notice was shown for $shown ms"
xdotool search --onlyvisible --name '^OMBRANE - Volumetta$' >/dev/null || fail "the gadget window went too"
[ "$E2E_INPUT" != 1 ] || shown_window '^Success$' >/dev/null || fail "the Success box went too"
echo "PASS [$E2E_DESKTOP]: notice shown for $shown ms"
