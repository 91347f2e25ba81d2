#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on a free port of 127.0.0.1
# (other servers on the machine are left alone) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export OV_BUILD_DIR=${OV_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/test-server.sh"
trap ov_server_stop EXIT
ov_server_start
cd "$OV_BUILD_DIR"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
