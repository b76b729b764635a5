#!/usr/bin/env bash
# Screenshots of the times dialogs (day phases, switching groups, time source), the room-light
# editor, the weather dialog, the sound list, the switch-on values, the interface and generator
# options, the resistor calculator, the set-up wizard, the backup list and the information window,
# in German, English and Dutch, on a virtual 1600x1000 screen (Xvfb), each on a fresh embedded
# layout database.
#   scripts/dialog_screenshots.sh [outdir]   writes <outdir>/<dialog>-<de|en|nl>.png
#                                            (default outdir: build/screenshots/dialogs)
# The pictures come from the test program test_ui_dialog_shots of the first configured build
# folder of build/test, build/release, build/bench (KORVELL_BUILD_DIR chooses another one).
# A language whose compiled translation (korvell_<lang>.qm) is not in the build shows German.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${1:-build/screenshots/dialogs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }

source scripts/build_dir.sh
korvell_build_dir build/test build/release build/bench
cmake --build "$build" -j2 --target test_ui_dialog_shots
shots=$root/$build/tests/ui/test_ui_dialog_shots

export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export ASAN_OPTIONS="detect_leaks=0:intercept_tls_get_addr=0"
export QT_QPA_PLATFORM=xcb
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)

failed=0
for lang in de en nl; do
  qm=$(find "$root/$build" -name "korvell_$lang.qm" -print -quit 2>/dev/null || true)
  work=$(mktemp -d)
  if ! KORVELL_DIALOG_SHOTS=$out KORVELL_SHOT_LANG=$lang KORVELL_SHOT_QM=$qm \
       KORVELL_DATA_DIR=$work/data FIREBIRD_LOCK=$work/lock \
       xvfb-run -a -s "-screen 0 1600x1000x24" "${bus[@]}" "$shots" --gtest_filter='DialogShots.*' >"$work/log" 2>&1; then
    echo "pictures in $lang failed:" >&2
    tail -20 "$work/log" >&2
    failed=1
  fi
  rm -rf "$work"
done
ls "$out"/*.png 2>/dev/null
exit $failed
