#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop finds there:
#   check-install.sh BUILD_DIR SOURCE_DIR APP_VERSION PROJECT_VERSION
set -euo pipefail
build=$1 src=$2 app_version=$3 project_version=$4
id=tv.tamrix.TamrixTV
prefix=$(mktemp -d /tmp/tamrix-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component client >/dev/null
cmake --install "$build" --prefix "$prefix" --component devservice >/dev/null

for f in bin/tamrix bin/tamrix-devservice share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

# Each render is as large as the folder it sits in says.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}'; }
for s in 16 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  [ -f "$png" ] || fail "no ${s}px icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "${s}px icon is not a PNG"
  [ "$(png_size "$png")" = "${s}x${s}" ] || fail "${s}px icon is $(png_size "$png")"
done

# The installed client answers from its prefix, with no display at all.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tamrix" --version)
[ "$out" = "tamrix $app_version" ] || fail "--version printed '$out', not 'tamrix $app_version'"
# A bad link is refused the same way, with one line and exit code 2.
set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tamrix" 'tamrix:/nowhere' 2>&1 >/dev/null)
rc=$?
set -e
[ $rc -eq 2 ] || fail "a bad link ended with $rc"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "a bad link printed: $err"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tamrix %u' "$desktop" || fail "the entry does not pass the link to the client"
grep -qx 'MimeType=x-scheme-handler/tamrix;' "$desktop" || fail "the entry does not claim tamrix: links"
grep -qx "Icon=$id" "$desktop" || fail "the entry names another icon"

meta=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$meta" || fail "appstreamcli validate"
grep -q "<release version=\"$project_version\"" "$meta" || fail "no release $project_version in the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "metadata names another entry"
for name in name summary caption; do
  grep -q "<$name xml:lang=\"ug\">" "$meta" || fail "no Uyghur <$name>"
done
# Every screenshot the metadata shows is one of ours in docs/.
shots=$(grep -o '[^/>]*\.png</image>' "$meta" | sed 's|</image>||')
[ -n "$shots" ] || fail "no screenshots in the metadata"
for shot in $shots; do
  [ -f "$src/docs/$shot" ] || fail "screenshot $shot is not in docs/"
done
echo "install: ok ($prefix)"
