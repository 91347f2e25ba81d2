#!/usr/bin/env bash
# Installs what is missing, builds, starts a Firebird server on 127.0.0.1 and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export OV_BUILD_DIR=${OV_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/test-server.sh"
ov_server_start
trap ov_server_stop EXIT
cd "$OV_BUILD_DIR"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
