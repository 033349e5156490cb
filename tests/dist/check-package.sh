#!/usr/bin/env bash
# Builds the Debian packages from the build tree and checks their files and dependencies:
#   check-package.sh BUILD_DIR APP_VERSION [OPENED_LIBRARY...]
# OPENED_LIBRARY: a library file name the client opens itself at run time (libmpv.so.2).
set -euo pipefail
build=$1 app_version=$2
shift 2
opened=("$@")
id=tv.tamrix.TamrixTV
work=$(mktemp -d /tmp/tamrix-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail cpack; }
client=$(ls "$work"/out/tamrix_*.deb)
service=$(ls "$work"/out/tamrix-devservice_*.deb)

files=$(dpkg-deb -c "$client" | awk '{print $6}')
for f in ./usr/bin/tamrix ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png \
         ./usr/share/icons/hicolor/512x512/apps/$id.png; do
  grep -qx "$f" <<<"$files" || fail "$f is not in the client package"
done
! grep -q tamrix-devservice <<<"$files" || fail "the reference service is in the client package"
dpkg-deb -c "$service" | awk '{print $6}' | grep -qx ./usr/bin/tamrix-devservice || fail "no service in its package"

depends=$(dpkg-deb -f "$client" Depends)
has() { tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ .*//' | grep -qx "$2"; }
# Every library the client is linked with, or opens by name at run time, comes from a package
# it depends on.
root=$work/root
dpkg-deb -x "$client" "$root"
linked=$(objdump -p "$root/usr/bin/tamrix" | awk '/NEEDED/ {print $2}')
[ -n "$linked" ] || fail "no libraries read from the client"
# Library names written in the program: the linked ones, and those it opens itself.
named=$(strings -n 6 "$root/usr/bin/tamrix" | grep -E '^lib[A-Za-z0-9_+.-]+\.so\.[0-9]+$' | sort -u) || true
[ ${#opened[@]} -gt 0 ] || fail "no library opened at run time was named to the check"
for lib in "${opened[@]}"; do
  grep -qxF "$lib" <<<"$named" || fail "$lib is not named in the client program: the list given to this check is stale"
done
libs=$(printf '%s\n' $linked $named "${opened[@]}" | sort -u)
cache=$(ldconfig -p)
for lib in $libs; do
  path=$(awk -v l="$lib" '$1 == l && /x86-64/ {print $NF; exit}' <<<"$cache")
  [ -n "$path" ] || fail "$lib not found on this machine"
  pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1) || true
  [ -n "$pkg" ] || pkg=$(dpkg -S "$path" | head -n1 | cut -d: -f1) || fail "no package holds $path"
  has "$depends" "$pkg" || fail "$lib comes from $pkg, which the package does not depend on: $depends"
done
# What is loaded at run time and cannot be read from the binary.
for pkg in libqt6svg6 qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-lottieqt; do
  has "$depends" "$pkg" || fail "no dependency on $pkg"
done
has "$(dpkg-deb -f "$service" Depends)" ffmpeg || fail "the service package does not depend on ffmpeg"

# The client unpacked into a scratch root starts from there.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tamrix" --version)
[ "$out" = "tamrix $app_version" ] || fail "the packaged client printed '$out'"
echo "package: ok: $(basename "$client") opens ${opened[*]}, depends on: $depends"
