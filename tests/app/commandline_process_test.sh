#!/usr/bin/env bash
# The program's own options answered by the built program with no display at all, as a
# shell script or a terminal user meets them.
set -u
program=$1
record=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run <name> <arguments...>: the program's output in $work/<name>.out and .err, its exit code
# in $code.
run() {
  local name=$1
  shift
  "$program" "$@" >"$work/$name.out" 2>"$work/$name.err"
  code=$?
}

run help --help
[ "$code" = 0 ] || fail "--help exited with $code"
head -n 1 "$work/help.out" | grep -q '^Usage: volumetta ' || fail "--help printed $(head -n 1 "$work/help.out")"
[ -s "$work/help.err" ] && fail "--help wrote to stderr: $(cat "$work/help.err")"

# The version as the record in the program says it.
product=$(sed -n 's/^ProductName=//p' "$record" | tr -d '\r')
version=$(sed -n 's/^ProductVersion=//p' "$record" | tail -n 1 | tr -d '\r')
run version --version
[ "$code" = 0 ] || fail "--version exited with $code"
[ "$(cat "$work/version.out")" = "$product $version" ] ||
  fail "--version printed '$(cat "$work/version.out")', the record says '$product $version'"

run unknown --no-such-option
[ "$code" = 2 ] || fail "an unknown option exited with $code"
[ -s "$work/unknown.out" ] && fail "an unknown option wrote to stdout"
grep -q "unknown option '--no-such-option'" "$work/unknown.err" || fail "no reason: $(cat "$work/unknown.err")"
grep -q '^Usage: volumetta ' "$work/unknown.err" || fail "no usage after an unknown option"

run nodisplay
[ "$code" = 1 ] || fail "without a display it exited with $code"
[ "$(wc -l <"$work/nodisplay.err")" = 1 ] || fail "without a display it said: $(cat "$work/nodisplay.err")"
grep -qi 'core dump\|abort' "$work/nodisplay.err" && fail "it aborted: $(cat "$work/nodisplay.err")"

# A copy in a folder of its own keeps its settings file beside it.
cp "$program" "$work/volumetta"
program=$work/volumetta
run list --list-volumes
[ "$code" = 0 ] || fail "--list-volumes exited with $code: $(cat "$work/list.err")"
# One line per mount of the table, five fields each.
[ "$(wc -l <"$work/list.out")" = "$(wc -l </proc/self/mountinfo)" ] ||
  fail "$(wc -l <"$work/list.out") lines for $(wc -l </proc/self/mountinfo) mounts"
awk -F'\t' 'NF != 5 {exit 1}' "$work/list.out" || fail "a line without five fields"
head -n 1 "$work/list.out" | grep -q $'^/\t[^\t]*\t[^\t]*\tshown\tdrive$' ||
  fail "the first line is $(head -n 1 "$work/list.out")"
grep -q $'^/proc\tproc\t[^\t]*\thidden\tpseudo file system$' "$work/list.out" ||
  fail "/proc is not hidden as a pseudo file system"

# Root never keeps settings beside the program; a user does, in a folder of their own.
export HOME="$work/home"
unset XDG_CONFIG_HOME
settings_folder=$work
[ "$(id -u)" -eq 0 ] && settings_folder=$HOME/.config/OMBRANE/Volumetta
mkdir -p "$settings_folder"
printf '[Volumes]\nHide1=/\nShow1=/proc\n' >"$settings_folder/settings.ini"
run chosen --list-volumes
[ "$code" = 0 ] || fail "--list-volumes with a choice exited with $code"
grep -q $'^/\t[^\t]*\t[^\t]*\thidden\tchosen by the user$' "$work/chosen.out" || fail "/ is not hidden by the user"
grep -q $'^/proc\tproc\t[^\t]*\tshown\tchosen by the user$' "$work/chosen.out" || fail "/proc is not shown by the user"
echo "PASS: --help, --version, --list-volumes, an unknown option and no display"
