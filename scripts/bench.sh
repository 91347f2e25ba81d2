#!/usr/bin/env bash
# Builds and runs every benchmark program; each prints its figures beside their baselines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
OV_BUILD_TYPE=Release OV_BUILD_DIR=${OV_BUILD_DIR:-$root/build-release} "$root/scripts/build.sh"
build=${OV_BUILD_DIR:-$root/build-release}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
source "$root/scripts/test-server.sh"
trap ov_server_stop EXIT
ov_server_start
# One program per bench/bench_*.cpp; the build folder also holds their *_autogen folders.
status=0
for src in "$root"/bench/bench_*.cpp; do
  name=$(basename "$src" .cpp)
  b="$build/bench/$name"
  if [ ! -f "$b" ] || [ ! -x "$b" ]; then
    echo "== $name: not built" >&2
    status=1
    continue
  fi
  echo "== $name"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
