# shellcheck shell=bash
# Shared steps of the end-to-end runs: a private virtual display, the built program in a
# folder of the test's own, and a clean-up that stops everything the run started.
# Usage: source lib.sh <path of the built volumetta>
set -euo pipefail

VOLUMETTA_BUILT=$1
WORK=$(mktemp -d /tmp/volumetta-e2e.XXXXXX)
chmod 755 "$WORK"
E2E_PIDS=()
# The settings file of the program the runs install in $WORK/bin and start with HOME and
# XDG_CONFIG_HOME under $WORK/home: beside the program, in a folder of the user's own, except
# for root (as on CI), whose settings never go beside a program but to the user's folder.
if [ "$(id -u)" -eq 0 ]; then
  SETTINGS_INI=$WORK/home/.config/OMBRANE/Volumetta/settings.ini
else
  SETTINGS_INI=$WORK/bin/settings.ini
fi
# No run reaches the maker's real host: unless a run starts a service of its own, the update
# check meets a closed loopback port and ends quietly.
export VOLUMETTA_SERVICE_HOST=${VOLUMETTA_SERVICE_HOST:-127.0.0.1:9}
export VOLUMETTA_SERVICE_HTTP_HOST=${VOLUMETTA_SERVICE_HTTP_HOST:-127.0.0.1:9}

# stop_all: stops everything started so far, newest first.
stop_all() {
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  E2E_PIDS=()
  E2E_SESSION_BUS=""
}

e2e_cleanup() {
  # Runs on weston have ended with SIGTERM after they had passed, while their desktop was
  # stopping; the cleanup is finished whatever the stopping processes send.
  trap '' TERM
  stop_all
  # A desktop's helpers that its bus started (xfconfd) or its compositor's X server may
  # still write their last files for a moment after the processes they belong to ended.
  poll 10 0.2 rm -rf "$WORK" 2>/dev/null || rm -rf "$WORK" || true
}
trap e2e_cleanup EXIT

# The desktop a run meets (VOLUMETTA_E2E_DESKTOP):
#   bare     a bare X server (Xvfb) with an XEmbed tray host (trayer)
#   openbox  Xvfb with openbox, a window manager that frames windows, and trayer
#   xfce     Xvfb with an XFCE session: a session bus, xfwm4 with its compositor on,
#            xfce4-panel along the top (its status tray hosts StatusNotifierItems) and
#            xfce4-notifyd for notifications
#   wayland  weston (headless) with Xwayland, trayer on Xwayland
E2E_DESKTOP=${VOLUMETTA_E2E_DESKTOP:-bare}
case "$E2E_DESKTOP" in bare | openbox | xfce | wayland) ;; *) echo "unknown desktop $E2E_DESKTOP" >&2; exit 2 ;; esac
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# What the desktop lets a run do. weston's headless backend has no seat: nothing can move
# the pointer, press or type there. Its X window manager places X windows itself and
# ignores where a client asks to be, and no window manager of its kind keeps windows above.
E2E_INPUT=1
E2E_PLACEMENT=1
E2E_STACKING=1
# shellcheck disable=SC2034 # E2E_PLACEMENT and E2E_STACKING are read by the scenarios
case "$E2E_DESKTOP" in
  bare) E2E_STACKING=0 ;; # no window manager: nothing keeps a window above another
  wayland) E2E_INPUT=0 E2E_PLACEMENT=0 E2E_STACKING=0 ;;
esac
# The program chooses its platform on Wayland unless the user did.
[ -z "${QT_QPA_PLATFORM:-}" ] && unset QT_QPA_PLATFORM

# needs_input <what follows>: on a desktop where nothing can press or type, the run ends
# here as passed, saying which steps it left out.
needs_input() {
  if [ "$E2E_INPUT" != 1 ]; then
    echo "PASS [$E2E_DESKTOP]: up to $1, which needs a pointer or keyboard this desktop lacks"
    exit 0
  fi
}

fail() {
  echo "FAIL [$E2E_DESKTOP]: $*" >&2
  exit 1
}

# spawn <log name> <command...>: a desktop process in the background, stopped at the end.
spawn() {
  local name=$1
  shift
  "$@" >"$WORK/$name.log" 2>&1 &
  E2E_PIDS+=($!)
}

# poll <tries> <seconds> <command...>: runs the command until it succeeds, at most <tries>
# times with <seconds> after each failure; its status is the last try's. Every wait of the
# runs goes through here; a caller that must fail says why, with what it found at the end.
poll() {
  local tries=$1 period=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep "$period"
  done
  return 1
}

# wait_until <tenths> <what> <command...>: polls the command every tenth of a second and
# fails the run with <what> when it never succeeds.
wait_until() {
  local tenths=$1 what=$2
  shift 2
  poll "$tenths" 0.1 "$@" >/dev/null 2>&1 || fail "$what"
}

# shown_window <title regex>: the id of the first shown window with that title; fails when
# there is none.
shown_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | awk 'NR == 1 { print } END { exit NR == 0 }'
}

# no_shown_window <title regex>: succeeds while no window with that title is shown.
no_shown_window() {
  ! shown_window "$1" >/dev/null
}

# process_gone <pid>
process_gone() {
  ! kill -0 "$1" 2>/dev/null
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# start_xvfb: an X server with one screen of 1280x800. With E2E_SCREENS=two, two screens of
# 1280x800 side by side as RandR monitors over a root of 2560x800, "left" the primary one
# (Xvfb's Xinerama puts every head at 0,0, so it cannot give screens side by side); the
# server keeps them until remove_screen takes one away. With E2E_SCREENS=dense, one screen of
# 2560x1600, as a screen of 192 dpi has.
start_xvfb() {
  local fifo size=1280x800
  case "${E2E_SCREENS:-one}" in
    two) size=2560x800 ;;
    dense) size=2560x1600 ;;
  esac
  fifo=$(mktemp -u "$WORK/displayfd.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  if [ "${E2E_SCREENS:-one}" = two ]; then
    xrandr --setmonitor '*left' 1280/338x800/211+0+0 screen >/dev/null
    xrandr --setmonitor right 1280/338x800/211+1280+0 none >/dev/null
  fi
}

# remove_screen <name>: the monitor goes, as when a second screen is unplugged.
remove_screen() {
  xrandr --delmonitor "$1"
}

start_session_bus() {
  [ -n "${E2E_SESSION_BUS:-}" ] && return 0
  eval "$(dbus-launch --sh-syntax)"
  E2E_PIDS+=("$DBUS_SESSION_BUS_PID")
  E2E_SESSION_BUS=1
}

# The desktop's own settings live apart from the program's.
desktop_config() {
  local config="$WORK/desktop-config"
  mkdir -p "$config/xfce4/xfconf/xfce-perchannel-xml"
  cp "$E2E_HERE/desktops/xfce4-panel.xml" "$E2E_HERE/desktops/xfwm4.xml" \
    "$config/xfce4/xfconf/xfce-perchannel-xml/"
  echo "$config"
}

start_xfce() {
  local config
  config=$(desktop_config)
  # xfconfd, started by the bus on demand, reads the settings of the session's processes.
  XDG_CONFIG_HOME="$config" start_session_bus
  XDG_CONFIG_HOME="$config" spawn xfwm4 xfwm4 --compositor=on --sm-client-disable
  wait_until 100 "xfwm4 did not start" window_manager_running
  XDG_CONFIG_HOME="$config" spawn notifyd /usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd
}

start_wayland() {
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  local socket="wayland-volumetta"
  spawn weston weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 \
    --xwayland --socket="$socket" --idle-time=0 --debug
  wait_until 100 "weston did not offer Xwayland" grep -q 'xserver listening on display' "$WORK/weston.log"
  export WAYLAND_DISPLAY="$socket"
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)
  export DISPLAY
  wait_until 100 "Xwayland did not answer" xprop -root
}

# start_display [dpi]: the run's desktop, with a screen of 1280x800; with a dpi, the
# desktop's font resolution (Xft.dpi) is set to it, as a desktop's display settings do.
# shellcheck disable=SC2120 # the dpi is optional; most runs start at the default one
start_display() {
  case "$E2E_DESKTOP" in
    bare) start_xvfb ;;
    openbox)
      start_xvfb
      spawn openbox openbox --sm-disable
      wait_until 100 "openbox did not start" window_manager_running
      ;;
    xfce)
      start_xvfb
      start_xfce
      ;;
    wayland) start_wayland ;;
  esac
  if [ -n "${1:-}" ]; then
    echo "Xft.dpi: $1" | xrdb -nocpp -merge
  fi
}

# start_accessibility: a session bus and the accessibility bus, so that a screen reader's
# view of the program (tests/e2e/rows.py) can be read; the program needs
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
start_accessibility() {
  start_session_bus
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  E2E_PIDS+=($!)
}

# start_tray_host: the desktop's tray; on XFCE the panel that holds it.
start_tray_host() {
  if [ "$E2E_DESKTOP" = xfce ]; then
    XDG_CONFIG_HOME="$WORK/desktop-config" spawn panel xfce4-panel --disable-wm-check
    wait_until 100 "the panel's status tray did not start" dbus-send --session --print-reply \
      --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner \
      string:org.kde.StatusNotifierWatcher
    wait_until 100 "the panel did not take its strip" panel_strut_set
    sleep 0.5
    screen_shot "$WORK/tray-before.png"
    return 0
  fi
  spawn trayer trayer --edge top --align right --widthtype request --height 24
  wait_until 100 "trayer did not start" /usr/bin/python3 "$E2E_HERE/xquery.py" tray-owner
}

panel_strut_set() {
  [ "$(work_area)" != "0 0 1280 800" ]
}

# work_area: "x y width height" of the desktop's work area (the screen without panels).
work_area() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ' | cut -d, -f1-4 | tr , ' ')
  # Without a window manager to say, the whole screen is the work area.
  [ -n "$area" ] || area="0 0 $(xwininfo -root | awk '/^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print w, h}')"
  echo "$area"
}

# screen_shot <file>: the whole screen as the user sees it.
screen_shot() {
  if [ "$E2E_DESKTOP" = wayland ]; then
    (cd "$WORK" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1 &&
      mv wayland-screenshot-*.png "$1")
  else
    import -window root "$1"
  fi
}

# install_program <folder>: the built program, as a user would have it in that folder.
install_program() {
  mkdir -p "$1" "$(dirname "$SETTINGS_INI")"
  # A folder of the user's own, whatever the umask: no one else may write to it.
  chmod 755 "$1"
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

# stop_program: ends the program (the newest process), leaving the desktop and what else
# the run started.
stop_program() {
  kill "${E2E_PIDS[-1]}"
  wait "${E2E_PIDS[-1]}" 2>/dev/null || true
  unset 'E2E_PIDS[-1]'
}

# gadget_window: the id of the gadget window, waiting for it to be shown.
gadget_window() {
  poll 100 0.1 shown_window '^OMBRANE - Volumetta$' && return 0
  cat "$WORK/program.log" >&2
  fail "the gadget window did not appear"
}

# geometry <window>: "x y width height" of the window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# outer_geometry <window>: "x y width height" of the window with the frame the window
# manager gave it, as the user sees it and as settings.ini holds it.
outer_geometry() {
  local x y w h l r t b
  read -r x y w h < <(geometry "$1")
  read -r l r t b < <(/usr/bin/python3 "$E2E_HERE/xquery.py" frame "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# at_default_place <window>: the outer right and bottom edges lie on the work area's.
at_default_place() {
  local x y w h ax ay aw ah
  read -r x y w h < <(outer_geometry "$1")
  read -r ax ay aw ah < <(work_area)
  [ $((x + w)) -eq $((ax + aw)) ] && [ $((y + h)) -eq $((ay + ah)) ]
}

# ini_value <file> <key>: a key's value in the Settings section, or nothing.
ini_value() {
  [ -f "$1" ] || return 0
  awk -F= -v key="$2" 'tolower($0) ~ /^\[settings\]/ {s=1; next} /^\[/ {s=0}
    s && tolower($1) == tolower(key) {print $2; exit}' "$1" | tr -d '\r'
}

# has_value <file> <key> <value>
has_value() {
  [ "$(ini_value "$1" "$2")" = "$3" ]
}

# wait_for_value <file> <key> <value>
wait_for_value() {
  poll 50 0.1 has_value "$1" "$2" "$3" || fail "$1: $2 is '$(ini_value "$1" "$2")', expected '$3'"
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

# xembed_tray_icon: the id of the program's icon in an XEmbed tray; fails when there is none.
# The whole tree is read, so that the listing never ends on a closed pipe.
xembed_tray_icon() {
  xwininfo -root -tree | awk '!found && /"Volumetta": \("volumetta"/ {
      if (match($0, /[0-9]+x[0-9]+\+/)) { split(substr($0, RSTART, RLENGTH - 1), s, "x");
        if (s[1] <= 64 && s[2] <= 64) { print $1; found = 1 } } }
    END { exit !found }'
}

# panel_tray_icon: "x y" of what appeared on the panel since the tray host started, when it
# has an icon's size; fails otherwise.
panel_tray_icon() {
  local box bw bh bx by
  screen_shot "$WORK/tray-now.png"
  box=$(convert "$WORK/tray-before.png" "$WORK/tray-now.png" -crop 1280x30+0+0 +repage \
    -compose difference -composite -threshold 10% -trim -format '%w %h %X %Y' info: 2>/dev/null) || true
  read -r bw bh bx by <<<"${box:-0 0 +0 +0}"
  [ "$bw" -gt 4 ] && [ "$bw" -le 64 ] && [ "$bh" -le 64 ] || return 1
  echo "$((${bx#+} + bw / 2)) $((${by#+} + bh / 2))"
}

# tray_icon_centre: "x y" of the program's icon in the tray, waiting for it to show. In an
# XEmbed tray it is a small window of the program's own class; in the panel's status tray
# it is what appeared on the panel since the tray host started.
tray_icon_centre() {
  if [ "$E2E_DESKTOP" = xfce ]; then
    poll 50 0.1 panel_tray_icon || fail "no tray icon on the panel"
    return 0
  fi
  local icon
  icon=$(poll 50 0.1 xembed_tray_icon) || fail "no tray icon"
  local ix iy iw ih
  read -r ix iy iw ih < <(geometry "$icon")
  echo "$((ix + iw / 2)) $((iy + ih / 2))"
}

# open_menu <pid> <x> <y>: right-clicks the tray icon and waits for the menu (a window of
# the program's own, or of the panel that shows the menu of a StatusNotifierItem).
open_menu() {
  local before
  before=$(/usr/bin/python3 "$E2E_HERE/xquery.py" viewable)
  xdotool mousemove "$2" "$3" click 3
  poll 50 0.1 more_viewable_than "$before" || fail "the menu did not open"
  sleep 0.2
}

# more_viewable_than <count>: more windows are viewable than <count>.
more_viewable_than() {
  [ "$(/usr/bin/python3 "$E2E_HERE/xquery.py" viewable)" -gt "$1" ]
}

# watch_notifications: records what programs ask the desktop's notification service to
# show, in $WORK/notifications.log.
watch_notifications() {
  spawn notifications dbus-monitor --session \
    "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"
  sleep 0.3
}

# window_above <window>: the window manager keeps the window above others.
window_above() {
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}

# active_window: the window the window manager has given the focus, or nothing.
active_window() {
  xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # //p'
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

# start_service <service executable>: the maker's service as scripts/service deploys it (nginx
# in front of that application) on loopback ports of its own choosing, publishing 2.1, as
# scripts/run starts it. Sets service_dir, https_address, http_address, ca_file (the run's
# certificate authority, the one the program is to trust) and database.
start_service() {
  service_dir="$WORK/service"
  "$(dirname "${BASH_SOURCE[0]}")/../../scripts/service" --http-port 0 --https-port 0 \
    --data "$service_dir" --app "$1" >"$WORK/service.log" 2>&1 &
  E2E_PIDS+=($!)
  poll 300 0.1 grep -q '^ready$' "$WORK/service.log" || true
  https_address=$(sed -n 's/^https //p' "$WORK/service.log")
  http_address=$(sed -n 's/^http //p' "$WORK/service.log")
  [ -n "$https_address" ] && [ -n "$http_address" ] ||
    { cat "$WORK/service.log" >&2; fail "the service did not start"; }
  # shellcheck disable=SC2034 # read by the scenarios that talk to the service
  ca_file="$service_dir/tls/authority.crt.pem"
  # shellcheck disable=SC2034 # read by the scenarios that look into the service's records
  database="$service_dir/volumetta-service.sqlite"
}

# wait_exit_ok <pid>: the program ends by itself, with exit code 0.
wait_exit_ok() {
  poll 50 0.1 process_gone "$1" || fail "Exit did not end the program"
  local status=0
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "exit code $status"
  unset 'E2E_PIDS[-1]'
}
