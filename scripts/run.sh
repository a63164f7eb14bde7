#!/bin/sh
# Installs what is missing, builds and starts the program.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh --target zun-video-tools
exec "${BUILD_DIR:-build}/zun-video-tools"
