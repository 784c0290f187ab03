#!/usr/bin/env bash
# Builds the game and runs the bundled content headless. Extra arguments go to `quillmoor run`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMR_TESTS=OFF -DQMR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quillmoor
exec "$build/app/quillmoor" run --content "$root/content" "$@"
