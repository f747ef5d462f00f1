#!/usr/bin/env bash
# The volumes a user chooses: "Volumes..." in the settings window lists every mount of the
# table; ticking a mount the rule hides gives it a row at once, clearing "/" takes its row
# away, and both choices are in settings.ini at once, where --list-volumes reads them too.
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

start_display
start_tray_host
install_program "$WORK/bin"

# volumes_value <key>: the key's value in section [Volumes] of the program's settings file.
volumes_value() {
  [ -f "$SETTINGS_INI" ] || return 0
  awk -F= -v key="$1" 'tolower($0) ~ /^\[volumes\]/ {s=1; next} /^\[/ {s=0}
    s && tolower($1) == tolower(key) {print substr($0, index($0, "=") + 1); exit}' \
    "$SETTINGS_INI" | tr -d '\r'
}

# volumes_value_is <key> <value>
volumes_value_is() {
  [ "$(volumes_value "$1")" = "$2" ]
}

# gadget_height: the gadget window's height.
gadget_height() {
  local h
  read -r _ _ _ h < <(geometry "$win")
  echo "$h"
}
gadget_taller_than() {
  [ "$(gadget_height)" -gt "$1" ]
}
gadget_lower_than() {
  [ "$(gadget_height)" -lt "$1" ]
}

# The list shows the drives first, then the mounts the rule hides, each in the order
# --list-volumes gives them (with no choice stored, the drives are the ones shown). The mount
# to tick is the first one the rule hides that is alone at its mount point, answers a space
# query and is written in the file as it is.
env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" "$WORK/bin/volumetta" --list-volumes >"$WORK/mounts.txt"
mounts=$(cat "$WORK/mounts.txt")
index=$(cut -f4 <<<"$mounts" | grep -cx shown)
pick=""
while IFS=$'\t' read -r point _ _ state _; do
  [ "$state" = hidden ] || continue
  if [ "$(cut -f1 <<<"$mounts" | grep -cxF -- "$point")" = 1 ] &&
    [[ "$point" =~ ^[A-Za-z0-9/._-]+$ ]] && stat -f "$point" >/dev/null 2>&1; then
    pick=$point
    break
  fi
  index=$((index + 1))
done <<<"$mounts"
[ -n "$pick" ] || fail "no mount that the rule hides in: $(cat "$WORK/mounts.txt")"
[ "$(head -n 1 "$WORK/mounts.txt" | cut -f1,4)" = $'/\tshown' ] || fail "/ is not listed first, shown"

start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
sleep 1 # settled
read -r _ _ _ h0 < <(geometry "$win")

read -r cx cy < <(tray_icon_centre)
needs_input "the settings window"
open_menu "$program" "$cx" "$cy"
xdotool key Down Down Return # Show Form, Settings...
settings=$(poll 50 0.1 shown_window '^Settings$') || fail "no settings window"
sleep 0.3 # painted
[ -n "$artifacts" ] && mkdir -p "$artifacts" && import -window "$settings" "$artifacts/settings-volumes.png"

# "Volumes..." lies below the other controls, 282 to 315 design pixels down.
read -r sx sy _ _ < <(geometry "$settings")
xdotool mousemove $((sx + 141)) $((sy + 298)) click 1
list=$(poll 50 0.1 shown_window '^Volumes$') || fail "no volume list"
sleep 0.3
# A click on the first mount's name gives the list the keyboard; it ticks nothing.
read -r lx ly _ _ < <(geometry "$list")
xdotool mousemove $((lx + 80)) $((ly + 68)) click 1
sleep 0.3
[ -z "$(volumes_value Show1)$(volumes_value Hide1)" ] || fail "a click on a name changed the choice"

xdotool key Home
for _ in $(seq "$index"); do xdotool key Down; done
xdotool key space
poll 50 0.1 volumes_value_is Show1 "$pick" ||
  fail "ticking $pick stored '$(volumes_value Show1)'"
poll 30 0.1 gadget_taller_than "$h0" ||
  fail "no row for $pick: the gadget stayed $(gadget_height)px high"
h=$(gadget_height)
sleep 0.3
[ -n "$artifacts" ] && import -window "$list" "$artifacts/volume-list.png"

xdotool key Home space # clears "/"
poll 50 0.1 volumes_value_is Hide1 / || fail "clearing / stored '$(volumes_value Hide1)'"
poll 30 0.1 gadget_lower_than "$h" ||
  fail "the row of / stayed: the gadget is $(gadget_height)px high"

# The command line reads the same choice.
env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" "$WORK/bin/volumetta" --list-volumes >"$WORK/chosen.txt"
grep -qx $'/\t[^\t]*\t[^\t]*\thidden\tchosen by the user' "$WORK/chosen.txt" ||
  fail "--list-volumes: $(head -n 1 "$WORK/chosen.txt")"
awk -F'\t' -v p="$pick" '$1 == p && $4 == "shown" && $5 == "chosen by the user" {found = 1}
  END {exit !found}' "$WORK/chosen.txt" ||
  fail "--list-volumes does not show $pick as chosen"
echo "PASS [$E2E_DESKTOP]: $pick ticked and / cleared in the volume list, rows and file follow"
