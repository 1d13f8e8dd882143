#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libgl-dev
  libsodium-dev libsqlite3-dev libpq-dev libxlsxwriter-dev libzip-dev
  libbenchmark-dev unicode-data rime-data-pinyin-simp sqlite3 qt6-charts-dev
  fonts-noto-cjk xvfb xauth poppler-utils libqrencode-dev zbar-tools
  postgresql
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
