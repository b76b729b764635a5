#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each from its seed corpus for a bounded
# time: scripts/fuzz.sh [seconds per fuzzer, default 600] [fuzzer names...].
# A crash, a sanitizer report or a broken round trip ends the run with an error; the input that
# did it is kept in build/fuzz/artifacts/. What a run finds beyond the seeds stays in
# build/fuzz/corpus/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true

scripts/install-deps.sh

cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKORVELL_FUZZ=ON -DKORVELL_TESTS=OFF -DKORVELL_BENCH=OFF >/dev/null
cmake --build build/fuzz --target korvell_fuzzers -j"$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do names+=("$(basename "$seeds")"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/artifacts
for name in "${names[@]}"; do
  mkdir -p "build/fuzz/corpus/$name"
  echo "== $name ($seconds s)"
  "build/fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$name-" \
      "build/fuzz/corpus/$name" "fuzz/corpus/$name" 2>&1 |
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)|ERROR|SUMMARY|property broken|Test unit written" || true
  # The pipe hides the fuzzer's exit status; PIPESTATUS keeps it.
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "fuzzer $name failed (exit $status); see build/fuzz/artifacts/" >&2
    exit 1
  fi
done
