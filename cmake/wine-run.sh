#!/usr/bin/env bash
# wine-run.sh <prefix> <program.exe> [arguments...]: runs a Windows program of a cross build
# under Wine in a throw-away prefix of that build, quietly and without the prompts that
# offer to install Mono and Gecko.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# A drive letter whose device holds no medium, like an empty card reader: Wine lists a drive
# whose link has no target, and every query of it fails.
if [ -n "${VOLUMETTA_EMPTY_DRIVE:-}" ]; then
  mkdir -p "$WINEPREFIX/dosdevices"
  letter="$(printf '%s' "${VOLUMETTA_EMPTY_DRIVE:0:1}" | tr 'A-Z' 'a-z')"
  ln -sfn /nonexistent-volumetta-empty-drive "$WINEPREFIX/dosdevices/$letter:"
fi
# No display is needed: nothing here opens a window, and message boxes must not be shown.
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
