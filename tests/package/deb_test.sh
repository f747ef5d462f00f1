#!/usr/bin/env bash
# The Debian package of this build: CPack makes it; it declares a package for every shared
# library the executable needs, and the system can satisfy them; dpkg installs it into a
# clean folder tree of its own (its own package database, nothing of the machine's
# touched), where the program starts and shows its window; dpkg removes it again and leaves
# nothing behind.
# Usage: deb_test.sh <build folder> <cpack> [artifacts folder]
build=${1:?the build folder}
cpack=${2:?the cpack command}
artifacts=${3:-}
source "$(dirname "$0")/../e2e/lib.sh" "$build/src/volumetta"

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
debs=("$WORK"/cpack/volumetta_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}
chmod 644 "$deb" # readable by apt's unprivileged download user too
echo "package: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = volumetta ] || fail "package name"
# The package's version is the one the program reports of itself.
record_version=$(awk -F= '/^\[StringFileInfo/ {s=1} s && $1 == "ProductVersion" {print $2}' \
  "$(dirname "$0")/../../resources/volumetta.version")
[ "$(dpkg-deb -f "$deb" Version)" = "$record_version" ] ||
  fail "package version $(dpkg-deb -f "$deb" Version), the program's $record_version"

# Every file the package holds, and nothing else.
expected="/usr/bin/license.txt
/usr/bin/volumetta
/usr/libexec/volumetta/volumetta-fetch
/usr/share/applications/volumetta.desktop
/usr/share/icons/hicolor/128x128/apps/volumetta.png
/usr/share/icons/hicolor/16x16/apps/volumetta.png
/usr/share/icons/hicolor/256x256/apps/volumetta.png
/usr/share/icons/hicolor/32x32/apps/volumetta.png
/usr/share/icons/hicolor/48x48/apps/volumetta.png
/usr/share/icons/hicolor/64x64/apps/volumetta.png
/usr/share/icons/hicolor/scalable/apps/volumetta.svg"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort)
[ "$files" = "$expected" ] || fail "package contents differ:
$(diff <(echo "$expected") <(echo "$files"))"

# Declared dependencies: the package of each library the program or its request helper links
# directly must be among them (the linker's list, resolved as the loader would and looked up
# in dpkg).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
dpkg-deb -x "$deb" "$WORK/extracted"
for exe in "$WORK"/extracted/usr/bin/volumetta "$WORK"/extracted/usr/libexec/volumetta/volumetta-fetch; do
  for lib in $(objdump -p "$exe" | awk '/NEEDED/ {print $2}'); do
    path=$(ldd "$exe" | awk -v l="$lib" '$1 == l {print $3} $1 ~ "/" l "$" {print $1}' | head -n 1)
    [ -n "$path" ] || fail "$lib is not found on this machine"
    owner=""
    for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "no package owns $path"
    grep -Fxq "$owner" <<<"$depended" || fail "$lib comes from $owner, which is not declared"
  done
done
# ... and every one of them is a package this system has or can get.
apt-get install --simulate --no-install-recommends "$deb" >"$WORK/apt.log" 2>&1 ||
  { cat "$WORK/apt.log" >&2; fail "the declared dependencies cannot be satisfied"; }

# A clean tree with an empty package database: dpkg -i unpacks and configures the package
# there (the dependencies are the machine's, which that database cannot know of).
root="$WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --force-not-root --force-depends)
"${dpkg_root[@]}" -i "$deb" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' volumetta)" = \
  "install ok installed" ] || fail "not installed: $(dpkg-query --admindir="$root/var/lib/dpkg" -W volumetta)"
installed="$root/usr/bin"
[ -x "$installed/volumetta" ] && [ -f "$installed/license.txt" ] || fail "no program and license"
# The request helper starts from where it is installed and answers in its own words.
helper="$root/usr/libexec/volumetta/volumetta-fetch"
said=$(echo "not a request" | "$helper" || true)
grep -q "unreadable request" <<<"$said" || fail "the installed request helper said: $said"
desktop-file-validate "$root/usr/share/applications/volumetta.desktop" ||
  fail "the desktop entry is not valid"
for size in 16 32 48 64 128 256; do
  shown=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/volumetta.png")
  [ "$shown" = "${size}x$size" ] || fail "the ${size}x$size icon is $shown"
done

# The installed program starts and shows its window on a display of its own.
start_display
start_program "$installed" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
[ "$(xdotool getwindowname "$win")" = "OMBRANE - Volumetta" ] || fail "title"
if [ -n "$artifacts" ]; then
  mkdir -p "$artifacts"
  import -window "$win" "$artifacts/installed-gadget.png"
fi
kill "$program"
wait "$program" 2>/dev/null || true
unset 'E2E_PIDS[-1]'

# dpkg -r takes everything away again; only the package database is left in the tree.
"${dpkg_root[@]}" -r volumetta >>"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -r"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after dpkg -r: $left"
echo "PASS: $(basename "$deb") built, dependencies declared, installed, started, removed"
