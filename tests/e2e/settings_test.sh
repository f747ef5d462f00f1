#!/usr/bin/env bash
# A settings file written by hand is what the gadget comes up with; moving the transparency
# slider in the settings window changes the file at once.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
install_program "$WORK/bin"
cat >"$SETTINGS_INI" <<'INI'
; kept as the user left it
[Settings]
BackgroundColor=clYellow
GaugeForeColor=clRed
GaugeBackColor=clWhite
Textcolor=$00800000
Fontname=DejaVu Serif
Fontsize=12
Fontstyle=1
Left=100
Top=120
Width=420
Height=240
Transparency=128
INI
start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)

sleep 1 # settled where the window manager framed it
read -r x y w h < <(outer_geometry "$win")
if [ "$E2E_PLACEMENT" = 1 ]; then
  [ "$x $y $w $h" = "100 120 420 240" ] || fail "came up at $x,$y ${w}x$h"
else
  [ "$w $h" = "420 240" ] || fail "came up ${w}x$h"
fi
[ "$(window_opacity "$win")" -eq 128 ] || fail "opacity $(window_opacity "$win")"
sleep 0.5 # painted
[ "$(pixel "$win" 2 2)" = "255,255,0" ] || fail "background $(pixel "$win" 2 2)"
# The first gauge's bar starts after the label column and its margins; the column, a fifth
# of the width in the design font, is wider in this larger one, and at most half the width.
read -r _ _ cw _ < <(geometry "$win")
import -window "$win" -depth 8 "$WORK/gadget.png"
bar=$(convert "$WORK/gadget.png" -crop "${cw}x1+0+5" +repage -depth 8 txt:- |
  awk -F'[,:]' '!found && /#FF0000/ {print $1; found = 1}')
[ -n "$bar" ] && [ "$bar" -gt $((cw / 5 + 10)) ] && [ "$bar" -le $((cw / 2 + 10)) ] ||
  fail "the bar starts at ${bar:-no place} of $cw"
[ -n "$artifacts" ] && mkdir -p "$artifacts" && import -window "$win" "$artifacts/gadget-from-settings.png"
if [ "$E2E_DESKTOP" = xfce ]; then
  # Under the compositor the screen shows the yellow window half over the black desktop.
  read -r cx0 cy0 _ _ < <(geometry "$win")
  screen_shot "$WORK/screen.png"
  blend=$(convert "$WORK/screen.png" -depth 8 -format "%[fx:int(255*p{$((cx0 + 2)),$((cy0 + 2))}.r)],%[fx:int(255*p{$((cx0 + 2)),$((cy0 + 2))}.g)],%[fx:int(255*p{$((cx0 + 2)),$((cy0 + 2))}.b)]" info:)
  IFS=, read -r br bg bb <<<"$blend"
  [ "$br" -ge 120 ] && [ "$br" -le 136 ] && [ "$bg" -ge 120 ] && [ "$bg" -le 136 ] && [ "$bb" -le 8 ] ||
    fail "the screen shows $blend where yellow at 128 over black blends to about 128,128,0"
  [ -n "$artifacts" ] && screen_shot "$artifacts/translucent-gadget.png"
fi

read -r cx cy < <(tray_icon_centre)
needs_input "the settings window"
open_menu "$program" "$cx" "$cy"
xdotool key Down Down Return # Show Form, Settings...
settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
[ "$(ini_value "$SETTINGS_INI" Transparency)" = "128" ] || fail "opening changed the file"

# A click on the groove right of the handle moves it one step: position 5 to 6.
read -r sx sy _ _ < <(geometry "$settings")
xdotool mousemove $((sx + 265)) $((sy + 208)) click 1
wait_for_value "$SETTINGS_INI" Transparency 102
opacity_is() { [ "$(window_opacity "$win")" -eq "$1" ]; }
poll 20 0.1 opacity_is 102 || fail "opacity after the slider $(window_opacity "$win")"
grep -q '^; kept as the user left it' "$SETTINGS_INI" || fail "the comment was lost"
[ -n "$artifacts" ] && import -window "$settings" "$artifacts/settings-window.png"
echo "PASS [$E2E_DESKTOP]: stored look applied, slider stored"
