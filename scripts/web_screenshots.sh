#!/usr/bin/env bash
# Screenshots of the web panel's page in headless Chromium, for a human look: a running layout of
# 32 lamps in four switching groups (two groups and five single lamps on), served by the panel on
# loopback against the simulated networked controller, at phone size and at desktop size.
#   scripts/web_screenshots.sh [outdir]   writes <outdir>/web_phone_360x740.png and
#                                         <outdir>/web_desktop_1280x800.png
#                                         (default outdir: build/screenshots)
# The pictures are taken by the browser test's screenshot case (test_webpanel_browser) from the
# first of build/test, build/release that is configured (KORVELL_BUILD_DIR chooses another one).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/screenshots}")

command -v chromium >/dev/null || { echo "chromium is not installed (scripts/install-deps.sh)" >&2; exit 1; }
source scripts/build_dir.sh
korvell_build_dir build/test build/release
cmake --build "$build" --target test_webpanel_browser -j2 >/dev/null

mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen KORVELL_WEB_SCREENSHOTS="$out"
export KORVELL_DATA_DIR
KORVELL_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$KORVELL_DATA_DIR"' EXIT
export ASAN_OPTIONS="detect_leaks=0" LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
"$build/tests/webpanel/test_webpanel_browser" --gtest_filter='WebBrowserTest.ScreenshotsAtPhoneAndDesktopSize' \
  --gtest_brief=1
ls -1 "$out"/web_phone_360x740.png "$out"/web_desktop_1280x800.png
