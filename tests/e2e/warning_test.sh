#!/usr/bin/env bash
# A warning limit the root volume is past turns its bar red, on the screen as the user sees
# it; with the limit off the bar keeps the gauge colour.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
install_program "$WORK/bin"
printf '[Settings]\r\nWarnPercentUsed=1\r\n' >"$SETTINGS_INI"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
win=$(gadget_window)
# The bottom row is "/", which every machine fills past 1 per cent; its bar starts after the
# label column (a fifth of the width) and the margins.
read -r _ _ w h < <(geometry "$win")
wait_until 30 "the bar of / is $(pixel "$win" $((w / 5 + 10)) $((h - 25))), not red" \
  test "$(pixel "$win" $((w / 5 + 10)) $((h - 25)))" = "255,0,0"
[ -n "$artifacts" ] && mkdir -p "$artifacts" && import -window "$win" "$artifacts/warning.png"
stop_all

start_display
printf '[Settings]\r\nWarnPercentUsed=0\r\n' >"$SETTINGS_INI"
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
win=$(gadget_window)
read -r _ _ w h < <(geometry "$win")
wait_until 30 "with the limit off the bar of / is $(pixel "$win" $((w / 5 + 10)) $((h - 25)))" \
  test "$(pixel "$win" $((w / 5 + 10)) $((h - 25)))" = "68,102,163"
echo "PASS [$E2E_DESKTOP]: a red bar past the limit, the gauge colour with it off"
