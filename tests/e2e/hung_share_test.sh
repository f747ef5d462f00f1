#!/usr/bin/env bash
# A network share whose server stops answering (a FUSE file system that hangs on demand):
# the gadget stays alive, its tray menu opens, the share's row keeps its last figures and
# says since when it has not answered, comes back to life when the share answers again, and
# leaves the list when the hung share is unmounted lazily.
source "$(dirname "$0")/lib.sh" "$1"

share="$WORK/share"
hang="$WORK/hang"
share_pid=
# On every way out: the share answers again first (a program waiting on it could not end
# otherwise), then everything stops and the share is unmounted.
hung_share_cleanup() {
  trap '' TERM # as lib.sh's own cleanup: it finishes whatever the stopping desktop sends
  rm -f "$hang"
  stop_all
  if grep -qF " $share " /proc/self/mountinfo; then
    umount -l "$share" 2>/dev/null || true
  fi
  [ -n "$share_pid" ] && kill "$share_pid" 2>/dev/null && wait "$share_pid" 2>/dev/null
  rm -rf "$WORK"
}
trap hung_share_cleanup EXIT

mkdir -p "$share"
/usr/bin/python3 "$(dirname "$0")/hanging_share.py" "$share" "$hang" >"$WORK/share.log" 2>&1 &
share_pid=$!
poll 50 0.1 grep -qF " $share " /proc/self/mountinfo ||
  { cat "$WORK/share.log" >&2; fail "the share was not mounted"; }

start_display
start_tray_host
start_accessibility
install_program "$WORK/bin"
start_program "$WORK/bin" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 HOME="$WORK/home" \
  XDG_CONFIG_HOME="$WORK/home/.config" LC_ALL=C
program=${E2E_PIDS[-1]}
gadget_window >/dev/null

# share_row: the share's row as a screen reader reads it (its hover text, "|" between
# lines), or nothing when there is no such row.
share_row() {
  /usr/bin/python3 "$(dirname "$0")/rows.py" | awk -F'\t' -v s="$share" '$1 == s { print $2 }'
}
# row_matches <pattern>: the share's row matches (an empty pattern: there is none).
row_matches() {
  local row
  row=$(share_row)
  if [ -z "$1" ]; then [ -z "$row" ]; else grep -qE "$1" <<<"$row"; fi
}
# wait_row <pattern>: until the share's row matches.
wait_row() {
  poll 40 0.25 row_matches "$1" || fail "the share's row is '$(share_row)', expected '${1:-none}'"
}

wait_row '^Used Size: 2\.93 MB\|Free Size: 1000\.00 KB'
echo "answering: $(share_row)"

touch "$hang"
wait_row '^No answer since [^|]+\|Used Size: 2\.93 MB'
echo "hung: $(share_row)"
read -r cx cy < <(tray_icon_centre)
# The menu still opens: nothing waits on the share. (A desktop with no pointer cannot ask.)
if [ "$E2E_INPUT" = 1 ]; then
  open_menu "$program" "$cx" "$cy"
  xdotool key Escape
fi
kill -0 "$program" || fail "the gadget ended while the share hung"

rm -f "$hang"
wait_row '^Used Size: 2\.93 MB'
echo "back: $(share_row)"

touch "$hang"
wait_row '^No answer since'
umount -l "$share"
wait_row ''
echo "gone after a lazy unmount"
rm -f "$hang"
needs_input "Exit from the tray menu"
open_menu "$program" "$cx" "$cy"
xdotool key x # E&xit
wait_exit_ok "$program"
echo "PASS [$E2E_DESKTOP]: a hung share froze nothing, recovered, and left with its mount"
