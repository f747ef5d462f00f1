#!/usr/bin/env bash
# An X display that is there but turns the program away (no or the wrong authority, as
# under sudo or from another session's shell) gets what a missing display gets: one line
# that says why and exit code 1, where the toolkit would abort with a core dump. With the
# session's authority the same display shows the gadget.
source "$(dirname "$0")/lib.sh" "$1"

: >"$WORK/server-authority" && : >"$WORK/session-authority" && : >"$WORK/wrong-authority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie in its file whatever display it names.
xauth -q -f "$WORK/server-authority" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
fifo="$WORK/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 5 -auth "$WORK/server-authority" -screen 0 1280x800x24 -nolisten tcp -noreset \
  5>"$fifo" >/dev/null 2>&1 &
E2E_PIDS+=($!)
read -r number <"$fifo"
export DISPLAY=":$number"
xauth -q -f "$WORK/session-authority" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
# Another session's cookie for the same display.
xauth -q -f "$WORK/wrong-authority" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
install_program "$WORK/bin"
home=(HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config")

for authority in /dev/null "$WORK/missing" "$WORK/wrong-authority"; do
  status=0
  (cd "$WORK" && ulimit -c unlimited && exec timeout 20 env "${home[@]}" XAUTHORITY="$authority" \
    "$WORK/bin/volumetta") >"$WORK/out.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "exit code $status with XAUTHORITY=$authority: $(cat "$WORK/out.log")"
  [ "$(wc -l <"$WORK/out.log")" -eq 1 ] && grep -q "X display $DISPLAY .*turned it away" "$WORK/out.log" ||
    fail "with XAUTHORITY=$authority it said: $(cat "$WORK/out.log")"
  [ -z "$(find "$WORK" -maxdepth 1 -name 'core*')" ] || fail "a core dump was left"
done
[ ! -e "$SETTINGS_INI" ] || fail "settings written by a run that could not show"

export XAUTHORITY="$WORK/session-authority"
start_program "$WORK/bin" env "${home[@]}"
gadget_window >/dev/null || { cat "$WORK/program.log"; exit 1; }
echo "PASS [$E2E_DESKTOP]: one line and exit code 1 from a display that refuses, the gadget with the session's authority"
