#!/usr/bin/env bash
# The gadget window's design size (355 x 62 at 96 dpi) scales with the desktop's
# resolution exactly once, rounded as MulDiv rounds.
source "$(dirname "$0")/lib.sh" "$1"

muldiv() { echo $((($1 * $2 + 48) / 96)); }

install_program "$WORK/bin"
for dpi in 96 120 144 192; do
  start_display "$dpi"
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
  win=$(gadget_window)
  read -r x y w h < <(geometry "$win")
  [ "$w" -eq "$(muldiv 355 "$dpi")" ] && [ "$h" -eq "$(muldiv 62 "$dpi")" ] ||
    fail "${w}x$h at $dpi dpi, expected $(muldiv 355 "$dpi")x$(muldiv 62 "$dpi")"
  [ $((x + w)) -eq 1280 ] && [ $((y + h)) -eq 800 ] || fail "place at $dpi dpi"
  echo "$dpi dpi: ${w}x$h"
  stop_all
done
echo "PASS"
