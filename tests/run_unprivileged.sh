#!/usr/bin/env bash
# Runs a test program as an unprivileged user when the tests run as root, so that file
# permissions mean what they mean for a user.
#   run_unprivileged.sh [--exe FILE] PROGRAM [ARGUMENTS...]
# The build tree may lie where that user cannot go (root's home folder), so the program and
# the executable whose version record it reads (--exe, handed on as VOLUMETTA_EXE) are
# copied to a folder of that user's first.
set -euo pipefail
exe=
if [ "${1:-}" = --exe ]; then
  exe=$2
  shift 2
fi
if [ "$(id -u)" -ne 0 ]; then
  [ -n "$exe" ] && export VOLUMETTA_EXE="$exe"
  exec "$@"
fi
home=$(mktemp -d /tmp/volumetta-unprivileged.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir "$home/bin"
program="$home/bin/$(basename "$1")"
cp "$1" "$program"
shift
if [ -n "$exe" ]; then
  cp "$exe" "$home/bin/$(basename "$exe")"
  VOLUMETTA_EXE="$home/bin/$(basename "$exe")"
  export VOLUMETTA_EXE
fi
chown -R nobody "$home"
# The display's cookie, readable by that user too.
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$home/.Xauthority"
  chown nobody "$home/.Xauthority"
  export XAUTHORITY="$home/.Xauthority"
fi
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$home" XDG_RUNTIME_DIR="$home" TMPDIR="$home" "$program" "$@"
