#!/usr/bin/env bash
# The program lives in a folder its user may not write to: the settings go to the user's
# config folder under OMBRANE/Volumetta, and no probe file is left anywhere.
source "$(dirname "$0")/lib.sh" "$1"

start_display
install_program "$WORK/bin"
mkdir -p "$WORK/home"
if [ "$(id -u)" -eq 0 ]; then
  # root writes through permission bits, so the program runs as an unprivileged user.
  chown nobody "$WORK/home"
  # A display that asks for authorization (Xwayland's) lets that user in, as a session would.
  xhost +si:localuser:nobody >/dev/null
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 555 "$WORK/bin"
  as_user=()
fi
start_program "$WORK/bin" "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$WORK/home"

win=$(gadget_window)
needs_input "a drag"
drag_window "$win" -120 -80
read -r nx ny _ _ < <(outer_geometry "$win")
settings="$WORK/home/.config/OMBRANE/Volumetta/settings.ini"
wait_for_value "$settings" Left "$nx"
wait_for_value "$settings" Top "$ny"
[ ! -e "$WORK/bin/settings.ini" ] || fail "settings beside the program"
[ -z "$(find "$WORK" -name chk.tmp)" ] || fail "chk.tmp left behind"
chmod 755 "$WORK/bin"
echo "PASS [$E2E_DESKTOP]: settings in $settings"
