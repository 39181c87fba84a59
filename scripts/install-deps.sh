#!/bin/bash
# Installs the Debian 12 packages the build, the program and the tests need, if any is missing.
set -euo pipefail
PKGS=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6sql6-psql
  libsodium-dev pxlib-dev libbenchmark-dev libsqlite3-dev libpq-dev libxcb1-dev bc
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  fonts-dejavu-core xvfb xauth xdotool x11-utils x11-xkb-utils xkb-data openbox
  dbus-daemon at-spi2-core python3-pyatspi
  ffmpeg sox imagemagick optipng
  postgresql postgresql-client
  libuchardet-dev libxml2-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  dpkg-dev fakeroot file lintian devscripts desktop-file-utils appstream man-db
  chromium poppler-utils clang clang-14 libclang-rt-14-dev ccache
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else
    echo "Missing packages and no root rights: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# The tests start throwaway clusters of their own: no system cluster, no service.
if [[ " ${missing[*]} " == *" postgresql "* ]]; then
  $SUDO mkdir -p /etc/postgresql-common
  if ! grep -q '^create_main_cluster *= *false' /etc/postgresql-common/createcluster.conf 2>/dev/null; then
    echo 'create_main_cluster = false' | $SUDO tee -a /etc/postgresql-common/createcluster.conf >/dev/null
  fi
fi
$SUDO apt-get update -qq
$SUDO env UCF_FORCE_CONFFOLD=1 apt-get install -y -qq --no-install-recommends \
  -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
