#!/bin/sh
# Installs what is missing, builds the benchmarks (Release) and runs each one;
# every figure is printed next to its target, with MISSED after one that is
# beyond it. Exits non-zero only when a benchmark itself fails or crashes.
set -eu
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
BUILD_DIR=${BUILD_DIR:-build-bench}
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target benchmarks

# Qt wants a private runtime directory; without one it warns on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

run() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

failed=""
# One benchmark per source file, as bench/CMakeLists.txt makes them.
for source in bench/*.cpp; do
  name=bench_$(basename "$source" .cpp)
  echo "== $name"
  # No terminal for the tools: ffmpeg would read keys from it.
  if ! run "$BUILD_DIR/bench/$name" </dev/null; then
    echo "$name failed" >&2
    failed="$failed $name"
  fi
done

if [ -n "$failed" ]; then
  echo "Failed:$failed" >&2
  exit 1
fi
