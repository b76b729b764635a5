#!/usr/bin/env bash
# Pictures of the two printed lists for a human look: a fresh embedded layout database with the
# first ports of every module active (korvell-seed-layout), both lists written as PDF
# (korvell-list-pages) and every page turned into a PNG with pdftoppm.
#   scripts/list_pages.sh [outdir] [ports per module, default 40]
#     writes <outdir>/lichtpunkte.pdf, <outdir>/stromverbrauch.pdf and
#     <outdir>/lichtpunkte-<page>.png, <outdir>/stromverbrauch-<page>.png (default: build/list-pages)
# The tools come from KORVELL_BUILD_DIR or the first of build/release, build/bench, build/test that
# is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${1:-build/list-pages}
ports=${2:-40}
mkdir -p "$out"
out=$(cd "$out" && pwd)

command -v pdftoppm >/dev/null || { echo "pdftoppm is missing: run scripts/install-deps.sh" >&2; exit 1; }

source scripts/build_dir.sh
korvell_build_dir build/release build/bench build/test
cmake --build "$build" -j2 --target korvell-seed-layout korvell-list-pages
seed=$root/$build/tools/seed_layout/korvell-seed-layout
lists=$root/$build/tools/list_pages/korvell-list-pages
# A build with sanitizers: leaks of the libraries below Qt are not this script's business.
export ASAN_OPTIONS="detect_leaks=0:intercept_tls_get_addr=0"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/config" "$tmp/state" "$tmp/lock"
export KORVELL_DATA_DIR=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state FIREBIRD_LOCK=$tmp/lock
export QT_QPA_PLATFORM=offscreen
"$seed" "$ports" --consumption >"$tmp/seed.log" 2>&1 || { echo "seeding the layout failed:" >&2; cat "$tmp/seed.log" >&2; exit 1; }
"$lists" "$out"
rm -f "$out"/lichtpunkte-*.png "$out"/stromverbrauch-*.png
for list in lichtpunkte stromverbrauch; do
  pdftoppm -r 60 -png "$out/$list.pdf" "$out/$list"
done
ls "$out"/*.png
