#!/bin/sh
# Installs what is missing, builds with warnings as errors and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
CMAKE_ARGS="-DZUN_WERROR=ON ${CMAKE_ARGS:-}" scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 "$@"
