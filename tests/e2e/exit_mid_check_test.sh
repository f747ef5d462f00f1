#!/usr/bin/env bash
# "Exit" while the update check waits on a service that never answers: the program ends
# within a second with exit code 0, and its request helper ends with it.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_tray_host
install_program "$WORK/bin"
/usr/bin/python3 "$(dirname "$0")/silent_server.py" >"$WORK/silent.port" &
E2E_PIDS+=($!)
poll 50 0.1 test -s "$WORK/silent.port" || fail "the silent server did not start"
VOLUMETTA_SERVICE_HOST="127.0.0.1:$(cat "$WORK/silent.port")"
export VOLUMETTA_SERVICE_HOST

start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
gadget_window >/dev/null
# The check starts a second after start-up; its helper then waits on the silent server.
poll 100 0.1 pgrep -f "^$WORK/bin/volumetta-fetch" >/dev/null ||
  fail "the update check did not start its request"

read -r cx cy < <(tray_icon_centre)
needs_input "Exit from the tray menu"
open_menu "$program" "$cx" "$cy"
started=$(date +%s%N)
xdotool key x # E&xit
poll 20 0.05 process_gone "$program" || fail "Exit did not end the program within a second"
elapsed=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed" -le 1000 ] || fail "Exit took $elapsed ms"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/program.log" >&2; fail "exit code $status"; }
unset 'E2E_PIDS[-1]'
sleep 0.2
[ -z "$(pgrep -f "^$WORK/bin/volumetta-fetch" || true)" ] || fail "the request helper outlived the program"
echo "PASS [$E2E_DESKTOP]: Exit mid-check ended the program in $elapsed ms, exit code 0, no helper left"
