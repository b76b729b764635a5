#!/usr/bin/env bash
# Installs every Debian 12 package Korvell needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6sql6-ibase qt6-serialport-dev
  qt6-httpserver-dev qt6-websockets-dev # the web panel's HTTP and WebSocket server
  libhidapi-dev libudev-dev libopenal-dev libopenal1 zlib1g-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libola-dev ola
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm clang-tidy
  dbus dbus-x11 xvfb xauth
  imagemagick # scripts/screenshots.sh and scripts/demo_check.sh ("import" takes the virtual screen)
  chromium # the web panel's browser test and scripts/web_screenshots.sh (headless)
  poppler-utils # only scripts/list_pages.sh ("pdftoppm" turns the printed lists into pictures)
  # the Debian package and its checks (scripts/package.sh): the icon renderer's SVG module, CPack's
  # helpers, lintian, the desktop entry, AppStream and MIME checks
  qt6-svg-dev dpkg-dev file lintian man-db desktop-file-utils appstream shared-mime-info
  qt6-qpa-plugins # the Qt platform plugins the package depends on, so the program runs here as installed
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The udev rule that lets the logged-in user open the maker's USB devices; only where the
# machine runs udev (containers and CI machines often do not). Copying it again is harmless.
RULE_SRC="$(dirname "$0")/../packaging/udev/70-korvell.rules"
if [ -d /etc/udev/rules.d ] && command -v udevadm >/dev/null 2>&1 && [ -f "$RULE_SRC" ]; then
  $SUDO install -m 0644 "$RULE_SRC" /etc/udev/rules.d/70-korvell.rules
  $SUDO udevadm control --reload-rules >/dev/null 2>&1 || true
  $SUDO udevadm trigger --subsystem-match=hidraw >/dev/null 2>&1 || true
fi
