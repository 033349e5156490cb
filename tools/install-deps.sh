#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need.
# Skips apt entirely when everything is already there, so repeated runs are quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev qt6-lottie-dev
  qml6-module-qt-labs-lottieqt qt6-5compat-dev qml6-module-qt5compat-graphicaleffects
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qttest
  libqt6sql6-sqlite libmpv-dev qtkeychain-qt6-dev libssl-dev libqrencode-dev
  xvfb xauth ffmpeg mpv fonts-ukij-uyghur fonts-dejavu-core fonts-materialdesignicons-webfont
  openssl libgl1-mesa-dri dbus-daemon
  desktop-file-utils appstream clang-format clang-tidy
)
# `--fuzz`: the compiler and runtime of the libFuzzer targets too (make fuzz).
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

# One dpkg query for the whole list keeps the already-installed case instant.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null \
  | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qx "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
