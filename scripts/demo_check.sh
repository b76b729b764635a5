#!/usr/bin/env bash
# The demonstration as a newcomer sees it: "korvell --demo" runs for 30 s on a virtual screen
# (Xvfb) in folders of its own, a screenshot is taken near the end, and the program is closed in
# order. The demonstration logs what its simulated devices received (every 10 s and at its end);
# the check fails when the controller, the Devo or the DCC generator received nothing.
#   scripts/demo_check.sh [outdir]    writes <outdir>/demo.png and <outdir>/korvell-demo.log
#                                     (default outdir: build/demo-check)
# The program comes from KORVELL_BUILD_DIR, else the first of build/test, build/release,
# build/bench that is configured. KORVELL_DEMO_SECONDS changes the 30 s.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Inside the virtual screen: start, wait, take the picture, close with SIGTERM (the window's close).
if [ "${1:-}" = "--one" ]; then
  source scripts/stop_korvell.sh
  korvell=$2 png=$3 log=$4 seconds=$5
  "$korvell" --demo >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { echo "korvell --demo ended early" >&2; exit 1; }
    sleep 0.1
  done
  import -window root "$png"
  stop_korvell "$pid" 15
  exit 0
fi

out=${1:-build/demo-check}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in xvfb-run import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

source scripts/build_dir.sh
korvell_build_dir --configure build/test build/release build/bench
cmake --build "$build" -j2 --target korvell
korvell=$root/$build/src/app/korvell

# Folders of its own: the demonstration folder is made inside them, nothing of this user's is used.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/config" "$tmp/state" "$tmp/lock"
export KORVELL_DATA_DIR=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state FIREBIRD_LOCK=$tmp/lock
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export ASAN_OPTIONS="detect_leaks=0:intercept_tls_get_addr=0"
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)

png=$out/demo.png log=$out/korvell-demo.log
status=0
QT_QPA_PLATFORM=xcb "${bus[@]}" xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$root/scripts/demo_check.sh" --one "$korvell" "$png" "$log" "${KORVELL_DEMO_SECONDS:-30}" || status=1

line=$(grep -a "demonstration devices received:" "$log" | tail -n 1 || true)
if [ -z "$line" ]; then
  echo "the demonstration logged nothing about its devices (log: $log)" >&2
  exit 1
fi
echo "${line#*korvell.demo: }"
read -r frames changes switches < <(sed -E 's/.*controller ([0-9]+) frames, Devo ([0-9]+) changes .*DCC ([0-9]+) switches.*/\1 \2 \3/' <<<"$line")
for pair in "controller:$frames" "Devo:$changes" "DCC generator:$switches"; do
  if ! [[ ${pair##*:} =~ ^[0-9]+$ ]] || [ "${pair##*:}" -eq 0 ]; then
    echo "the simulated ${pair%%:*} received no changes (log: $log)" >&2
    status=1
  fi
done
[ -s "$png" ] && echo "$png" || { echo "no screenshot" >&2; status=1; }
exit $status
