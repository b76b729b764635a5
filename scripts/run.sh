#!/usr/bin/env bash
# Builds Korvell optimised and starts it with the embedded database and no hardware.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELL_TESTS=OFF -DKORVELL_BENCH=OFF
cmake --build build/release -j"$(nproc)" --target korvell
exec build/release/src/app/korvell "$@"
