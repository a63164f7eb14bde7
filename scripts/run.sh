#!/bin/sh
# Installs what is missing, builds and starts the program in the caller's
# directory, so that its file dialogs open there; arguments go to the program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
(cd "$root" && scripts/setup-debian.sh && scripts/build.sh --target zun-video-tools)
build=${BUILD_DIR:-build}
case $build in
  /*) ;;
  *) build=$root/$build ;;
esac
exec "$build/zun-video-tools" "$@"
