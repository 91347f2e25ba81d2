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
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
