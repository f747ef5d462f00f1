#!/usr/bin/env bash
# Volumes coming and going, as a user with a few removable volumes meets them: the rows make
# the gadget taller and shorter but never change the size stored in settings.ini, a gadget
# whose outer bottom edge sits on the work area's keeps it there, the user cannot size a row
# away, and a height the user chose while a volume was away does not hide that volume's row
# at the next start.
# The loop volumes are mounted in a mount namespace of the run's own, so that no other
# program on the machine sees them come and go.
if [ -z "${VOLUMETTA_ROWS_NAMESPACE:-}" ]; then
  exec unshare --mount --propagation private env VOLUMETTA_ROWS_NAMESPACE=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh" "$1"
artifacts=${2:-}

volumes=(photos backup music)
# On every way out: the program stops first, then every volume is unmounted.
rows_size_cleanup() {
  trap '' TERM # as lib.sh's own cleanup: it finishes whatever the stopping desktop sends
  stop_all
  for volume in "${volumes[@]}"; do
    if mountpoint -q "$WORK/$volume"; then
      umount "$WORK/$volume" 2>/dev/null || umount -l "$WORK/$volume" || true
    fi
  done
  e2e_cleanup
}
trap rows_size_cleanup EXIT

for volume in "${volumes[@]}"; do
  truncate -s 8M "$WORK/$volume.img"
  mkfs.ext4 -q -L "${volume^^}" "$WORK/$volume.img"
  mkdir "$WORK/$volume"
  mount -o loop "$WORK/$volume.img" "$WORK/$volume"
done
last="$WORK/${volumes[-1]}"

start_display
install_program "$WORK/bin"
ini="$SETTINGS_INI"
# The rows the gadget shows with every volume mounted, each 50 pixels high at 96 dpi.
rows=$("$WORK/bin/volumetta" --list-volumes | cut -f4 | grep -cx shown)
row_height=50
all_rows=$((rows * row_height))
fewer_rows=$(((rows - 1) * row_height))

run_program() {
  start_program "$WORK/bin" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
  win=$(gadget_window)
}

stop_program() {
  kill "${E2E_PIDS[-1]}"
  wait "${E2E_PIDS[-1]}" 2>/dev/null || true
  unset 'E2E_PIDS[-1]'
}

client_height() {
  local h
  read -r _ _ _ h < <(geometry "$win")
  echo "$h"
}
client_height_is() {
  [ "$(client_height)" -eq "$1" ]
}

# bottom_on_work_area: the gadget's outer bottom edge lies on the work area's.
bottom_on_work_area() {
  local y h ay ah
  read -r _ y _ h < <(outer_geometry "$win")
  read -r _ ay _ ah < <(work_area)
  [ $((y + h)) -eq $((ay + ah)) ]
}

# size_stored: "Width Height" as settings.ini holds them ("absent" for a key not there).
size_stored() {
  echo "$(ini_value "$ini" Width || true)/$(ini_value "$ini" Height || true)" | sed 's|^/$|absent|'
}

# rows_follow <client height> <what>: the gadget takes the rows' height, keeps its bottom
# edge on the work area's, settles, and has stored no size of its own.
rows_follow() {
  local before
  before=$(size_stored)
  wait_until 50 "$2: the client is $(client_height)px high, not $1" client_height_is "$1"
  bottom_on_work_area || fail "$2: the outer bottom edge left the work area's:" \
    "$(outer_geometry "$win") on $(work_area)"
  sleep 1.5 # settled: a size the program wrote would be in the file by now
  [ "$(size_stored)" = "$before" ] || fail "$2: the stored size went from $before to $(size_stored)"
}

# --- First start, at the default place: its outer bottom edge on the work area's.
run_program
wait_until 50 "the client is $(client_height)px high for $rows rows" client_height_is "$all_rows"
wait_until 30 "not at the default place: $(outer_geometry "$win") on $(work_area)" at_default_place "$win"
sleep 1.5 # settled

umount "$last"
rows_follow "$fewer_rows" "a volume unmounted"
[ ! -e "$ini" ] || fail "the rows wrote settings.ini: $(cat "$ini")"
mount -o loop "$WORK/${volumes[-1]}.img" "$last"
rows_follow "$all_rows" "the volume mounted again"
[ ! -e "$ini" ] || fail "the rows wrote settings.ini: $(cat "$ini")"
[ -n "$artifacts" ] && mkdir -p "$artifacts" && screen_shot "$artifacts/rows-size.png"

# --- The user sizes the gadget while a volume is away: narrower, and as low as it goes.
umount "$last"
rows_follow "$fewer_rows" "a volume unmounted before the user's size"
outer_width() {
  local ow
  read -r _ _ ow _ < <(outer_geometry "$win")
  echo "$ow"
}
outer_width_is_not() {
  [ "$(outer_width)" -ne "$1" ]
}
read -r _ _ w _ < <(geometry "$win")
ow=$(outer_width)
xdotool windowsize "$win" $((w - 40)) 60
wait_until 50 "the window manager did not size the gadget" outer_width_is_not "$ow"
wait_for_value "$ini" Width "$(outer_width)"
client_height_is "$fewer_rows" ||
  fail "the user sized a row away: the client is $(client_height)px high for $((rows - 1)) rows"
wait_for_value "$ini" Height "$(outer_geometry "$win" | cut -d' ' -f4)"
chosen=$(size_stored)
mount -o loop "$WORK/${volumes[-1]}.img" "$last"
rows_follow "$all_rows" "a volume mounted after the user's size"
[ "$(size_stored)" = "$chosen" ] || fail "the user's size $chosen became $(size_stored)"

# --- The next start with every volume mounted shows every row, the stored size unchanged.
umount "$last"
rows_follow "$fewer_rows" "a volume unmounted before the end"
stop_program
mount -o loop "$WORK/${volumes[-1]}.img" "$last"
run_program
sleep 1.5 # settled
[ "$(client_height)" -ge "$all_rows" ] ||
  fail "a row is hidden at the next start: the client is $(client_height)px high for $rows rows"
at_default_place "$win" || fail "not at the default place: $(outer_geometry "$win") on $(work_area)"
[ "$(size_stored)" = "$chosen" ] || fail "start-up changed the stored size $chosen to $(size_stored)"
echo "PASS [$E2E_DESKTOP]: $rows rows came and went, the stored size stayed the user's ($chosen)"
