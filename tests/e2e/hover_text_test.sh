#!/usr/bin/env bash
# The row of "/" tells the same free and total size as df does, as a screen reader reads
# its hover text from the running program; and its gauge reads as a progress bar named after
# the row, whose value is the per cent used that df gives and whose description is that
# hover text. On the screen, the hover text shows on every visit to a gauge, after a click on
# the gadget and while another window is the active one.
source "$(dirname "$0")/lib.sh" "$1"

start_display
start_accessibility
install_program "$WORK/bin"
start_program "$WORK/bin" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 HOME="$WORK/home" \
  XDG_CONFIG_HOME="$WORK/home/.config" LC_ALL=C
win=$(gadget_window)
sleep 1.5 # a refresh tick after start

# The value and unit that sizeText shows for a byte count.
shown() { awk -v b="$1" 'BEGIN {
  if (b > 1073741824) printf "%.2f GB", b / 1073741824;
  else if (b > 1048576) printf "%.2f MB", b / 1048576;
  else if (b > 1024) printf "%.2f KB", b / 1024;
  else printf "%.2f bytes", b }'; }
# Two shown sizes agree when their units match and they differ by at most one hundredth
# (free space may move by a few blocks between the two readings).
agree() {
  local a b
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  [ "${a[1]}" = "${b[1]}" ] && awk -v x="${a[0]}" -v y="${b[0]}" 'BEGIN { d = x - y; exit !(d <= 0.011 && d >= -0.011) }'
}

# read_row: the hover text of the row of /, its gauge and df's figures, read one after the
# other; succeeds when they tell the same. While other programs write to /, a refresh tick
# may fall between the readings, so a caller reads again.
read_row() {
  line=$(/usr/bin/python3 "$(dirname "$0")/rows.py" | awk -F'\t' '$1 == "/" || $1 ~ /^\/ \[/')
  hint=${line#*$'\t'}
  gauge=$(/usr/bin/python3 "$(dirname "$0")/rows.py" --gauges | awk -F'\t' '$2 == "/" || $2 ~ /^\/ \[/')
  IFS=$'\t' read -r role _ value least most description <<<"$gauge"
  read -r size avail < <(df -B1 --output=size,avail / | tail -n 1)
  total_text=$(sed -n 's/.*Total Size: \([^|]*\).*/\1/p' <<<"$hint")
  free_text=$(sed -n 's/.*Free Size: \([^|]*\).*/\1/p' <<<"$hint")
  # Per cent used as the gadget rounds it (down), from df's figures; free space may have
  # moved by a block across a per cent boundary since.
  percent=$(awk -v s="$size" -v a="$avail" 'BEGIN { printf "%d", (s - a) * 100 / s }')
  [ -n "$line" ] && [ -n "$gauge" ] && [ "$description" = "$hint" ] &&
    [ "$total_text" = "$(shown "$size")" ] && agree "$free_text" "$(shown "$avail")" &&
    [ "$value" -ge $((percent - 1)) ] && [ "$value" -le $((percent + 1)) ]
}
poll 10 0.3 read_row || true
[ -n "$line" ] || fail "no row for /"
echo "row of /: $hint"
[ "$total_text" = "$(shown "$size")" ] || fail "total '$total_text', df says $(shown "$size")"
agree "$free_text" "$(shown "$avail")" || fail "free '$free_text', df says $(shown "$avail")"
[ -n "$gauge" ] || fail "no gauge named / (gauges: $(/usr/bin/python3 "$(dirname "$0")/rows.py" --gauges))"
echo "gauge of /: $gauge"
[ "$role" = "progress bar" ] || fail "the gauge of / is a '$role'"
[ "$least $most" = "0 100" ] || fail "the gauge runs from $least to $most"
[ "$description" = "$hint" ] || fail "the gauge says '$description', the hover text '$hint'"
[ "$value" -ge $((percent - 1)) ] && [ "$value" -le $((percent + 1)) ] ||
  fail "the gauge reads $value%, df says $percent%"
echo "df agrees ($(shown "$avail") free of $(shown "$size"), $value% used)"

needs_input "the hover text on the screen"
read -r gx gy gw _ < <(geometry "$win")
# Over the first row's gauge, and a point off the gadget to its left.
over_x=$((gx + gw * 6 / 10)) over_y=$((gy + 25))
off_x=$((gx - 60))
tooltip_shown() { /usr/bin/python3 "$E2E_HERE/xquery.py" tooltip >/dev/null; }
no_tooltip() { ! tooltip_shown; }
# visit <what>: the pointer comes onto the gauge from off the gadget, as a hand moves it; the
# hover text must show, and go when the pointer leaves.
visit() {
  xdotool mousemove "$off_x" "$over_y"
  poll 30 0.1 tooltip_shown && poll 50 0.1 no_tooltip || true
  tooltip_shown && fail "$1: a hover text is still shown off the gadget"
  for step in 1 2 3 4; do
    xdotool mousemove $((off_x + (over_x - off_x) * step / 4)) "$over_y" sleep 0.05
  done
  poll 40 0.1 tooltip_shown || fail "$1: no hover text over the gauge"
}
xdotool mousemove "$over_x" "$over_y" click 1
visit "the first visit after a click on the gadget"
visit "the second visit"
visit "the third visit"
# Another window takes the focus; the gadget is no longer the active window.
spawn other xlogo -geometry 200x200+10+10
other=$(poll 50 0.1 shown_window '^xlogo$') || fail "no other window"
read -r ox oy ow oh < <(geometry "$other")
xdotool mousemove $((ox + ow / 2)) $((oy + oh / 2)) click 1
if [ "$E2E_STACKING" = 1 ]; then
  # xfwm4 gives the active window followed by another value.
  other_active() {
    local active
    active=$(active_window)
    [ -n "$active" ] && [ "$((${active%%,*}))" = "$other" ]
  }
  poll 30 0.1 other_active || fail "the other window did not become active"
fi
visit "the first visit with another window active"
visit "the second visit with another window active"
echo "PASS [$E2E_DESKTOP]: the hover text shows on every visit"
