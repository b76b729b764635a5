#!/usr/bin/env bash
# Screenshots of the main window for a human look: the real program in German, English and Dutch,
# each at scale 1 and 2, every time on a fresh embedded layout database (with a few active light
# points) and fresh settings, on a virtual 1600x1000 screen (Xvfb).
#   scripts/screenshots.sh [outdir]     writes <outdir>/korvell-<de|en|nl>-x<1|2>.png
#                                       (default outdir: build/screenshots)
# and of an edited layout (labels, lines, sound points) in German at scale 1 and 2: while editing
# (korvell-edited-x<1|2>.png) and running at 21:00 (korvell-running-x<1|2>.png); and, when the
# tests are built in build/test, the layout view with every point state, a label, a line and a
# selected point (layout-states-x<1|2>.png).
# The program comes from the first of build/release, build/bench, build/test that is configured
# (KORVELL_BUILD_DIR chooses another one); with none, build/release is configured optimised.
# KORVELL_SHOT_SETTLE (seconds, default 2.5) is the wait between the window being up and the
# picture, so the start-up's splash has closed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# One picture, run inside the virtual screen: start, wait for the window, take it, close in order.
if [ "${1:-}" = "--one" ]; then
  source scripts/stop_korvell.sh
  korvell=$2 png=$3
  ready=$KORVELL_READY_FILE
  "$korvell" >"$KORVELL_SHOT_LOG" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    [ -s "$ready" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "korvell ended before its window was up" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$ready" ] || { echo "the window did not come up within 30 s" >&2; kill -TERM "$pid"; exit 1; }
  sleep "${KORVELL_SHOT_SETTLE:-2.5}"
  import -window root "$png"
  stop_korvell "$pid" 10
  exit 0
fi

out=${1:-build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in xvfb-run import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

source scripts/build_dir.sh
korvell_build_dir --configure build/release build/bench build/test
cmake --build "$build" -j2 --target korvell korvell-seed-layout
korvell=$root/$build/src/app/korvell
seed=$root/$build/tools/seed_layout/korvell-seed-layout
# No sound device in the virtual screen: OpenAL's null output, so no "no sound" message box.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# A build with sanitizers: leaks of the libraries below Qt are not this script's business.
export ASAN_OPTIONS="detect_leaks=0:intercept_tls_get_addr=0"

bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)

failed=0
# name:language:seed options
for shot in de:1: en:2: nl:3: edited:1:--edited running:1:--edited,--run; do
  IFS=: read -r code number options <<<"$shot"
  for scale in 1 2; do
    png=$out/korvell-$code-x$scale.png
    tmp=$(mktemp -d)
    mkdir -p "$tmp/data" "$tmp/config" "$tmp/state" "$tmp/lock"
    (
      export KORVELL_DATA_DIR=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state FIREBIRD_LOCK=$tmp/lock
      export KORVELL_READY_FILE=$tmp/ready KORVELL_SHOT_LOG=$tmp/korvell.log
      "$seed" 16 ${options//,/ } >"$tmp/seed.log" 2>&1 ||
        { echo "seeding the layout failed:" >&2; cat "$tmp/seed.log" >&2; exit 1; }
      # The language as an installer leaves it: taken over into the settings on the start.
      printf '[Language]\nLang=%s\n' "$number" >"$KORVELL_DATA_DIR/Quorbit/Korvell/Tamsel.ini"
      QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "${bus[@]}" \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$root/scripts/screenshots.sh" --one "$korvell" "$png"
    ) && echo "$png" || { failed=1; echo "no screenshot $png (log: $tmp/korvell.log)" >&2; continue; }
    rm -rf "$tmp"
  done
done
# Every point state, drawn by the layout view's own test on the virtual screen.
states=$root/build/test/tests/ui/test_ui_layout_view
if [ -x "$states" ]; then
  for scale in 1 2; do
    tmp=$(mktemp -d)
    (
      cd "$tmp"
      QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb KORVELL_SHOT_DIR=$tmp ASAN_OPTIONS=detect_leaks=0 \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$states" --gtest_filter='*EveryPointState*' >"$tmp/test.log" 2>&1
    ) && mv "$tmp/layout-states.png" "$out/layout-states-x$scale.png" && echo "$out/layout-states-x$scale.png" ||
      { failed=1; echo "no picture of the point states (log: $tmp/test.log)" >&2; continue; }
    rm -rf "$tmp"
  done
fi
exit $failed
