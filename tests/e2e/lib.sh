# Shared steps of the end-to-end runs: a private virtual display, the built program in a
# folder of the test's own, and a clean-up that stops everything the run started.
# Usage: source lib.sh <path of the built volumetta>
set -euo pipefail

VOLUMETTA_BUILT=$1
WORK=$(mktemp -d /tmp/volumetta-e2e.XXXXXX)
chmod 755 "$WORK"
E2E_PIDS=()
# No run reaches the maker's real host: unless a run starts a service of its own, the update
# check meets a closed loopback port and ends quietly.
export VOLUMETTA_SERVICE_HOST=${VOLUMETTA_SERVICE_HOST:-127.0.0.1:9}

# stop_all: stops everything started so far, newest first.
stop_all() {
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  E2E_PIDS=()
}

e2e_cleanup() {
  stop_all
  rm -rf "$WORK"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_display [dpi]: a virtual screen of 1280x800; with a dpi, the desktop's font
# resolution (Xft.dpi) is set to it, as a desktop's display settings do.
start_display() {
  local fifo
  fifo=$(mktemp -u "$WORK/displayfd.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  if [ -n "${1:-}" ]; then
    echo "Xft.dpi: $1" | xrdb -nocpp -merge
  fi
}

# start_accessibility: a session bus and the accessibility bus, so that a screen reader's
# view of the program (tests/e2e/rows.py) can be read; the program needs
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
start_accessibility() {
  eval "$(dbus-launch --sh-syntax)"
  E2E_PIDS+=("$DBUS_SESSION_BUS_PID")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  E2E_PIDS+=($!)
}

start_tray_host() {
  trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  E2E_PIDS+=($!)
}

# install_program <folder>: the built program, as a user would have it in that folder.
install_program() {
  mkdir -p "$1"
  cp "$VOLUMETTA_BUILT" "$1/volumetta"
  # It posts to the service through the request helper beside it.
  cp "$(dirname "$VOLUMETTA_BUILT")/volumetta-fetch" "$1/volumetta-fetch"
}

# start_program <folder> [command prefix...]: runs the program from that folder.
start_program() {
  local folder=$1
  shift
  (cd / && exec "$@" "$folder/volumetta") >"$WORK/program.log" 2>&1 &
  E2E_PIDS+=($!)
}

# gadget_window: the id of the gadget window, waiting for it to be shown.
gadget_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^OMBRANE - Volumetta$' 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  cat "$WORK/program.log" >&2
  fail "the gadget window did not appear"
}

# geometry <window>: "x y width height" of the window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# ini_value <file> <key>: a key's value in the Settings section, or nothing.
ini_value() {
  [ -f "$1" ] || return 0
  awk -F= -v key="$2" 'tolower($0) ~ /^\[settings\]/ {s=1; next} /^\[/ {s=0}
    s && tolower($1) == tolower(key) {print $2; exit}' "$1" | tr -d '\r'
}

# wait_for_value <file> <key> <value>
wait_for_value() {
  for _ in $(seq 50); do
    [ "$(ini_value "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$1: $2 is '$(ini_value "$1" "$2")', expected '$3'"
}

# drag_window <window> <dx> <dy>: presses the left button inside the window and moves the
# pointer in steps, as a hand does.
drag_window() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  local px=$((x + w / 2)) py=$((y + h / 2))
  xdotool mousemove "$px" "$py" sleep 0.1 mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove "$((px + $2 * step / 4))" "$((py + $3 * step / 4))" sleep 0.05
  done
  xdotool mouseup 1
}

# tray_icon_centre: "x y" of the program's icon in the tray host's panel (a small window of
# the program's own class), waiting for it to be embedded.
tray_icon_centre() {
  local icon=""
  for _ in $(seq 50); do
    icon=$(xwininfo -root -tree | awk '/"Volumetta": \("volumetta"/ {
        if (match($0, /[0-9]+x[0-9]+\+/)) { split(substr($0, RSTART, RLENGTH - 1), s, "x");
          if (s[1] <= 64 && s[2] <= 64) { print $1; exit } } }')
    [ -n "$icon" ] && break
    sleep 0.1
  done
  [ -n "$icon" ] || fail "no tray icon"
  local ix iy iw ih
  read -r ix iy iw ih < <(geometry "$icon")
  echo "$((ix + iw / 2)) $((iy + ih / 2))"
}

# open_menu <pid> <x> <y>: right-clicks the tray icon and waits for the menu.
open_menu() {
  local before
  before=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l)
  xdotool mousemove "$2" "$3" click 3
  for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l)" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the menu did not open"
}

# window_opacity <window>: the opacity the window asks for, 0 to 255 (255 when it asks none).
window_opacity() {
  local value
  value=$(xprop -id "$1" _NET_WM_WINDOW_OPACITY | sed -n 's/.* = //p')
  if [ -z "$value" ]; then echo 255; else echo $(((value * 255 + 2147483647) / 4294967295)); fi
}

# pixel <window> <x> <y>: the colour at a point of the window, as "r,g,b".
pixel() {
  import -window "$1" -depth 8 "$WORK/pixel.png"
  convert "$WORK/pixel.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# start_service <service executable>: the maker's service on loopback ports of its own
# choosing, publishing 2.1, as scripts/run starts it. Sets service_dir, https_address and
# database.
start_service() {
  service_dir="$WORK/service"
  mkdir -p "$service_dir"
  cat >"$service_dir/volumetta-service.conf" <<'CONF'
https_listen = 127.0.0.1:0
http_listen = 127.0.0.1:0
published_version = 2.1
download_url = /download/volumetta/
released = 2024-06-01
database = volumetta-service.sqlite
CONF
  "$1" --config "$service_dir/volumetta-service.conf" >"$service_dir/service.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do
    grep -q '^ready$' "$service_dir/service.log" && break
    sleep 0.1
  done
  https_address=$(sed -n 's/^https //p' "$service_dir/service.log")
  [ -n "$https_address" ] || { cat "$service_dir/service.log" >&2; fail "the service did not start"; }
  database="$service_dir/volumetta-service.sqlite"
}

# wait_exit_ok <pid>: the program ends by itself, with exit code 0.
wait_exit_ok() {
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "Exit did not end the program"
  local status=0
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
  unset 'E2E_PIDS[-1]'
}
