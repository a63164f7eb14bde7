#!/bin/sh
# Installs what building, running and testing need on Debian 12, if missing.
set -eu

# libsox-fmt-all: sox reads and writes MP3 and other compressed sound with it.
# desktop-file-utils, appstream, man-db: the install test's checks; file: for CPack.
PACKAGES="build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev ffmpeg sox
libsox-fmt-base libsox-fmt-all xvfb xauth dbus
desktop-file-utils appstream man-db file"
# The join check's probe helper is built against ffmpeg's own libraries.
PACKAGES="$PACKAGES libavformat-dev pkgconf"

missing=""
for pkg in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "Missing packages:$missing; run this as root or install sudo." >&2
  exit 1
fi
echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
