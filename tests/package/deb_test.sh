#!/usr/bin/env bash
# The Debian package of this build: CPack makes it; lintian finds nothing in it to warn of and
# its AppStream metadata passes appstreamcli; it declares a package for every shared library
# the executable needs, and the system can satisfy them; dpkg installs it into a clean folder
# tree of its own (its own package database, nothing of the machine's touched), where its
# manual page renders and the program starts, shows its window and opens the licence
# installed with it from its about window; dpkg removes it again and leaves nothing behind.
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
metainfo=/usr/share/metainfo/example.ombrane.volumetta.metainfo.xml
expected="/usr/bin/volumetta
/usr/libexec/volumetta/volumetta-fetch
/usr/share/applications/volumetta.desktop
/usr/share/doc/volumetta/changelog.gz
/usr/share/doc/volumetta/copyright
/usr/share/doc/volumetta/license.txt
/usr/share/icons/hicolor/128x128/apps/volumetta.png
/usr/share/icons/hicolor/16x16/apps/volumetta.png
/usr/share/icons/hicolor/256x256/apps/volumetta.png
/usr/share/icons/hicolor/32x32/apps/volumetta.png
/usr/share/icons/hicolor/48x48/apps/volumetta.png
/usr/share/icons/hicolor/64x64/apps/volumetta.png
/usr/share/icons/hicolor/scalable/apps/volumetta.svg
/usr/share/man/man1/volumetta.1.gz
$metainfo"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort)
[ "$files" = "$expected" ] || fail "package contents differ:
$(diff <(echo "$expected") <(echo "$files"))"

# lintian, Debian's own checker, has nothing to say of an error or a warning. Run as root it
# says it would rather not be, which is no fault of the package.
lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>"$WORK/lintian.err" ||
  { cat "$WORK/lintian.log" "$WORK/lintian.err" >&2; fail "lintian failed"; }
grep -v -x 'running with root privileges is not recommended!' "$WORK/lintian.err" \
  >>"$WORK/lintian.log" || true
[ ! -s "$WORK/lintian.log" ] || { cat "$WORK/lintian.log" >&2; fail "lintian has more to say"; }

dpkg-deb -x "$deb" "$WORK/extracted"
# The AppStream metadata passes its validator without the network (the addresses in it are
# on the maker's host, which no test reaches): an error or a warning fails, the notes it may
# add are shown.
appstreamcli validate --pedantic --no-net --explain "$WORK/extracted$metainfo" \
  >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate"; }
cat "$WORK/appstream.log"
! grep -q '^[EW]:' "$WORK/appstream.log" || fail "appstreamcli validate warns"
# Its screenshots are the README's pictures, every one of them.
shown=$(grep -o 'screenshots/[a-z-]*\.png' "$WORK/extracted$metainfo" | sort)
pictured=$(grep -o '(docs/screenshots/[a-z-]*\.png)' "$(dirname "$0")/../../README.md" |
  sed 's|^(docs/||; s|)$||' | sort -u)
[ "$shown" = "$pictured" ] || fail "the metadata's screenshots are not the README's:
$(diff <(echo "$pictured") <(echo "$shown"))"

# Declared dependencies: the package of each library the program or its request helper links
# directly must be among them (the linker's list, resolved as the loader would and looked up
# in dpkg).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')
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
license="$root/usr/share/doc/volumetta/license.txt"
[ -x "$installed/volumetta" ] && [ -f "$license" ] || fail "no program and licence"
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

# `man volumetta` finds the installed page and renders it without a word from groff.
man_page=$(MANPATH="$root/usr/share/man" man -w volumetta) || fail "man -w volumetta"
[ "$man_page" = "$root/usr/share/man/man1/volumetta.1.gz" ] || fail "man finds $man_page"
page=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings -P cat volumetta 2>"$WORK/man.err") ||
  { cat "$WORK/man.err" >&2; fail "man volumetta"; }
[ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err" >&2; fail "man volumetta warns"; }
for said in "volumetta - desktop gadget that shows how full the drives are" --list-volumes \
  state.ini VOLUMETTA_SERVICE_HOST VOLUMETTA_CA_FILE XDG_CONFIG_HOME; do
  grep -qF -- "$said" <<<"$page" || fail "the manual page does not say $said"
done

# The installed program starts and shows its window on a display of its own. The desktop's
# opener there is one that notes what it was asked to open.
start_display
start_tray_host
mkdir -p "$WORK/opener"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$WORK/opened.log" >"$WORK/opener/xdg-open"
chmod 755 "$WORK/opener/xdg-open"
start_program "$installed" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  PATH="$WORK/opener:$PATH"
program=${E2E_PIDS[-1]}
win=$(gadget_window)
[ "$(xdotool getwindowname "$win")" = "OMBRANE - Volumetta" ] || fail "title"
if [ -n "$artifacts" ]; then
  mkdir -p "$artifacts"
  import -window "$win" "$artifacts/installed-gadget.png"
fi

# "License..." in the about window's "Info" menu opens the licence installed with it.
if [ "$E2E_INPUT" = 1 ]; then
  read -r cx cy < <(tray_icon_centre)
  open_menu "$program" "$cx" "$cy"
  xdotool key a # &About...
  about=""
  for _ in $(seq 50); do
    about=$(xdotool search --onlyvisible --name '^About Volumetta$' 2>/dev/null | head -n 1) || true
    [ -n "$about" ] && break
    sleep 0.1
  done
  [ -n "$about" ] || fail "the about window did not open"
  read -r ax ay _ _ < <(geometry "$about")
  xdotool mousemove $((ax + 286)) $((ay + 284)) click 1 # Info
  sleep 0.3
  xdotool key Up Return # the menu's last item, "License..."
  wait_until 50 "\"License...\" opened nothing" test -s "$WORK/opened.log"
  [ "$(cat "$WORK/opened.log")" = "file://$license" ] ||
    fail "\"License...\" opened $(cat "$WORK/opened.log"), not $license"
  [ -z "$(xdotool search --onlyvisible --name '^License$' 2>/dev/null)" ] ||
    fail "\"License...\" said \"File not found!\""
else
  echo "[$E2E_DESKTOP] the about window is left out: it needs a pointer or keyboard"
fi
kill "$program"
wait "$program" 2>/dev/null || true
unset 'E2E_PIDS[-1]'

# dpkg -r takes everything away again; only the package database is left in the tree.
"${dpkg_root[@]}" -r volumetta >>"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -r"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after dpkg -r: $left"
echo "PASS: $(basename "$deb") built, checked by lintian and appstreamcli, dependencies declared, installed, its manual page and licence found, started, removed"
