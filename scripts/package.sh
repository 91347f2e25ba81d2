#!/usr/bin/env bash
# Builds the Debian packages orvan-planner, orvan-beacon and orvan-dbadmin in Release, in a build
# folder of their own (without tests and benchmarks), and prints their paths.
# OV_BUILD_DIR: the build folder (build-package/); the packages go to its packages/ folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OV_BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/packages/*.deb
