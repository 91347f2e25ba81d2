#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client (on a first start its wizard proposes
# a local database).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${OV_BUILD_DIR:-$root/build}/client/orvanplan" "$@"
