#!/usr/bin/env bash
# The gadget window's design sizes (355 wide; 50 per drive row) scale with the desktop's
# resolution exactly once, rounded as MulDiv rounds.
source "$(dirname "$0")/lib.sh" "$1"

muldiv() { echo $((($1 * $2 + 48) / 96)); }

install_program "$WORK/bin"
for dpi in 96 120 144 192; do
  start_display "$dpi"
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
  win=$(gadget_window)
  read -r x y w h < <(geometry "$win")
  rows_fit=false
  for rows in $(seq 26); do
    [ "$h" -eq "$(muldiv $((50 * rows)) "$dpi")" ] && rows_fit=true
  done
  [ "$w" -eq "$(muldiv 355 "$dpi")" ] && $rows_fit ||
    fail "${w}x$h at $dpi dpi: expected $(muldiv 355 "$dpi") wide and rows of 50 scaled"
  if [ "$E2E_PLACEMENT" = 1 ]; then
    wait_until 30 "place at $dpi dpi: $(outer_geometry "$win"), work area $(work_area)" at_default_place "$win"
  fi
  echo "$dpi dpi: ${w}x$h"
  stop_all
done
echo "PASS [$E2E_DESKTOP]"
