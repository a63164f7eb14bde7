#!/bin/sh
# Installs what is missing, builds a Release build into ./build-package (or
# $BUILD_DIR) and makes a Debian package of it with CPack; the package's path
# is the last line printed. Install it with: apt-get install ./<file>.deb
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
BUILD_DIR=${BUILD_DIR:-build-package}
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
out=$(cd "$BUILD_DIR" && pwd)/packages
rm -rf "$out"
(cd "$BUILD_DIR" && cpack -G DEB -B "$out") >&2
package=$(find "$out" -maxdepth 1 -name '*.deb')
[ -n "$package" ] || { echo "No package was made." >&2; exit 1; }
echo "$package"
