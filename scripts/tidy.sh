#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of src/ and sim/, using the
# compile commands of a build folder: scripts/tidy.sh [build folder, default build/test].
# A build folder without compile commands is configured first, as scripts/test.sh does.
# Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/test}

if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
        -DKORVELL_SANITIZE=ON -DKORVELL_BENCH=OFF -DKORVELL_WERROR=ON >/dev/null
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Only the project's own sources; the build folder's generated sources (moc) stay out.
status=0
run-clang-tidy-14 -quiet -j"$(nproc)" -p "$build" "^$root/(src|sim)/.*\.cpp$" >"$log" 2>&1 || status=$?

# run-clang-tidy always asks for colour; the commands it ran and clang's counts of the
# diagnostics it hid (those of other headers) are left out.
sed -i -E -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy-14 /d' \
    -e '/^[0-9]+ (warning|error)s?( and [0-9]+ errors?)? generated\.$/d' "$log"
# A header's finding repeats for every source that includes it; each is counted once.
unique=$( (grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' "$log" || true) | sort -u | wc -l)
if [ "$unique" -ne 0 ] || [ "$status" -ne 0 ]; then
  cat "$log"
  echo "clang-tidy: $unique finding(s) (exit $status)" >&2
  exit 1
fi
echo "clang-tidy: no findings"
