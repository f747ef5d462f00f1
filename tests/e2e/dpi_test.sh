#!/usr/bin/env bash
# The gadget window's design sizes (355 wide; 50 per drive row) and the settings window's
# (282 by 460) scale with the desktop's resolution exactly once, rounded as MulDiv rounds, at
# 96, 120, 144 and 192 dpi. Pictures of both at 192 dpi are kept with the test output, to be
# looked at for text cut off or pictures drawn too small and blown up.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

muldiv() { echo $((($1 * $2 + 48) / 96)); }

install_program "$WORK/bin"
for dpi in 96 120 144 192; do
  # A screen of 192 dpi has the pixels to show the windows whole.
  screens=one
  [ "$dpi" = 192 ] && screens=dense
  E2E_SCREENS=$screens start_display "$dpi"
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
  if [ "$dpi" = 192 ] && [ -n "$artifacts" ]; then
    mkdir -p "$artifacts/dpi"
    sleep 0.5 # the rows drawn
    import -window "$win" "$artifacts/dpi/gadget-192dpi.png"
  fi
  if [ "$E2E_INPUT" = 1 ]; then
    # The settings window, from the gadget's own menu. A click first: openbox gives the
    # focus to a window on its first press, and the menu that press opened would close.
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 sleep 0.3 click 3
    sleep 0.5
    xdotool key Down Down Return # Show Form, Settings...
    settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window at $dpi dpi"
    read -r _ _ sw sh < <(geometry "$settings")
    [ "$sw $sh" = "$(muldiv 282 "$dpi") $(muldiv 460 "$dpi")" ] ||
      fail "settings window ${sw}x$sh at $dpi dpi: expected $(muldiv 282 "$dpi")x$(muldiv 460 "$dpi")"
    echo "$dpi dpi: settings window ${sw}x$sh"
  fi
  if [ "$dpi" = 192 ] && [ -n "$artifacts" ]; then
    sleep 0.5 # the settings window drawn
    [ "$E2E_INPUT" = 1 ] && import -window "$settings" "$artifacts/dpi/settings-192dpi.png"
    screen_shot "$artifacts/dpi/screen-192dpi.png"
  fi
  stop_all
done
echo "PASS [$E2E_DESKTOP]"
