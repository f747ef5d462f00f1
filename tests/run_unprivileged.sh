#!/usr/bin/env bash
# Runs a test program as an unprivileged user when the tests run as root, so that file
# permissions mean what they mean for a user.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
home=$(mktemp -d /tmp/volumetta-unprivileged.XXXXXX)
chown nobody "$home"
trap 'rm -rf "$home"' EXIT
# The display's cookie, readable by that user too.
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$home/.Xauthority"
  chown nobody "$home/.Xauthority"
  export XAUTHORITY="$home/.Xauthority"
fi
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$home" XDG_RUNTIME_DIR="$home" TMPDIR="$home" "$@"
