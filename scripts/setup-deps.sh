#!/usr/bin/env bash
# Installs the Debian 12 packages Orvane needs to build, run and test.
# Only missing packages are installed; needs root or sudo for that.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins
  libsqlite3-dev sqlite3
  zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-wqy-microhei unicode-data espeak-ng
  libbz2-dev
  libssl-dev openssl
  qt6-httpserver-dev qt6-websockets-dev
  python3
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
