#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  firebird-dev libfbclient2 zlib1g-dev libxlsxwriter-dev qtkeychain-qt6-dev
  libxcb-keysyms1-dev libgtest-dev libgmock-dev libbenchmark-dev
  # run
  firebird3.0-server-core firebird3.0-utils firebird3.0-server
  qt6-qpa-plugins procps dbus-daemon
  # packaging: icons rendered from SVG, Depends computed from the shared libraries, entry checks
  librsvg2-bin dpkg-dev file desktop-file-utils
  # desktop: the icon theme (SVG icons)
  breeze-icon-theme libqt6svg6
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The server package asks for a SYSDBA password; let it pick its own.
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
