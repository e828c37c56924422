#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks use.
# Idempotent and fast when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libsqlcipher-dev sqlcipher libssl-dev
  mdbtools-dev
  libcurl4-openssl-dev
  libaria2-0-dev
  libminizip-dev zlib1g-dev
  liblnk-dev libbfio-dev
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libx11-xcb-dev
  libatspi2.0-dev libglib2.0-dev
  fonts-wqy-zenhei adwaita-icon-theme
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  xvfb xauth xdotool trayer xcompmgr imagemagick x11-utils
  nginx-light
  zip unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
APT=(-o DPkg::Lock::Timeout=600)
echo "installing: ${missing[*]}"
if ! $SUDO apt-get "${APT[@]}" install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get "${APT[@]}" update
  $SUDO apt-get "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
fi
