#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Idempotent: returns at once when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcups2-dev
  cups printer-driver-cups-pdf
  fonts-liberation2 fonts-dejavu-core
  libx11-dev libxtst-dev
  poppler-utils xvfb xauth x11-utils xdotool openbox
  socat procps tzdata locales
  xdg-utils desktop-file-utils mupdf
  python3-xlrd libreoffice-calc-nogui
  clang libclang-rt-dev
)

# The suite is also run in another zone and a comma-decimal locale: both must be there.
ensure_locale() {
  locale -a 2>/dev/null | grep -qx 'de_DE.utf8' && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locale
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_locale
