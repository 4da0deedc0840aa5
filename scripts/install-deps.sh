#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all
# of them are present; refreshes the package lists only when one is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-pdf-dev qt6-multimedia-dev qt6-image-formats-plugins
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libsqlite3-dev sqlite3 zlib1g-dev libpng-dev libjpeg-dev libtiff-dev libdeflate-dev libisal-dev libarchive-dev libchm-dev
  libarchive-tools libchm-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei fonts-liberation fonts-dejavu-core adwaita-icon-theme gtk-update-icon-cache
  xvfb xauth xdotool libxcb1-dev libxcb-damage0-dev libxkbcommon-dev
  # What the programs run: the desktop's database tools after registering
  # the library type and its opener, and LibreOffice's converters, without
  # their windows, for the Office viewers.
  shared-mime-info desktop-file-utils xdg-utils
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui libreoffice-math-nogui
  clang-format clang-tidy python3 ccache
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
