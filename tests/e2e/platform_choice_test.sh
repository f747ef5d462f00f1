#!/usr/bin/env bash
# On a Wayland desktop (weston with Xwayland, Qt's Wayland platform installed) the program,
# left to choose, runs through Xwayland, where it can sit where the user put it and stay on
# top; a platform the user chose is taken as it is; with no X display at all it says why in
# one line and exits 1, where Qt would abort.
source "$(dirname "$0")/lib.sh" "$1"
[ "$E2E_DESKTOP" = wayland ] || fail "this run is for the Wayland desktop"

start_display
install_program "$WORK/bin"
home=(env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config")

# Left to choose: an X window on Xwayland.
start_program "$WORK/bin" env -u QT_QPA_PLATFORM "${home[@]:1}"
win=$(gadget_window)
[ -n "$win" ] || fail "no X window"
kill "${E2E_PIDS[-1]}"
wait "${E2E_PIDS[-1]}" 2>/dev/null || true
unset 'E2E_PIDS[-1]'

# Chosen by the user: a Wayland client, which no X client can see.
start_program "$WORK/bin" env QT_QPA_PLATFORM=wayland "${home[@]:1}"
program=${E2E_PIDS[-1]}
sleep 2
kill -0 "$program" || { cat "$WORK/program.log" >&2; fail "the Wayland client ended"; }
[ -z "$(xdotool search --onlyvisible --name '^OMBRANE - Volumetta$' 2>/dev/null)" ] ||
  fail "QT_QPA_PLATFORM=wayland still made an X window"
kill "$program"
wait "$program" 2>/dev/null || true
unset 'E2E_PIDS[-1]'

# No X display: one line that says why, exit code 1, no core dump.
status=0
env -u QT_QPA_PLATFORM -u DISPLAY "${home[@]:1}" "$WORK/bin/volumetta" >"$WORK/out.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit code $status without an X display: $(cat "$WORK/out.log")"
[ "$(wc -l <"$WORK/out.log")" -eq 1 ] && grep -q 'Xwayland' "$WORK/out.log" ||
  fail "without an X display it said: $(cat "$WORK/out.log")"
# Not on any display at all.
status=0
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "${home[@]:1}" "$WORK/bin/volumetta" >"$WORK/out.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$WORK/out.log")" -eq 1 ] ||
  fail "with no display: exit code $status, said $(cat "$WORK/out.log")"
[ ! -e "$SETTINGS_INI" ] || fail "settings written"
echo "PASS [$E2E_DESKTOP]: Xwayland chosen, the user's choice kept, a clear refusal without X"
