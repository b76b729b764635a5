#!/usr/bin/env bash
# Builds Korvell with AddressSanitizer and UndefinedBehaviorSanitizer (warnings as errors) and
# runs every test, runs the demonstration for 30 s on a virtual screen (scripts/demo_check.sh),
# runs the thread suites again under ThreadSanitizer, runs clang-tidy over the program and the
# simulators, runs every fuzzer for a short time from its seeds, builds and checks the Debian
# package (scripts/package.sh), then builds the benchmarks optimised and gives each a short run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DKORVELL_SANITIZE=ON -DKORVELL_BENCH=OFF -DKORVELL_WERROR=ON
cmake --build build/test -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
dbus-run-session -- ctest --test-dir build/test --output-on-failure -j"$jobs" --timeout 600

# The demonstration on a virtual screen: every simulated device must receive changes.
KORVELL_BUILD_DIR=build/test scripts/demo_check.sh build/demo-check

# ThreadSanitizer on the suites whose code runs threads, in a build of its own with only their
# test programs (the pure-computation programs of the clock, IPv4 texts and controller messages
# are left out; their cases show as not built and the labels skip them). Storage stays out: the
# embedded database engine is not instrumented. tests/tsan.supp lists only hand-offs inside Qt
# and the libraries under it, whose locks the sanitizer cannot see.
tsan_targets=(
  test_platform test_lights test_engine test_clock_thread
  test_usb_hid test_usb_easy test_usb_shifter_easy test_usb_dcc test_usb_e2e
  test_zelnet_link test_zelnet_discovery test_zelnet_shifter
  test_network_system test_network_udp_port test_network_address_paths
  test_runcontrol test_runcontrol_udp test_hardware test_roomlight test_roomlight_controller test_roomlight_dmx test_roomlight_dmx4all test_serial_line
  test_sound_engine test_weather_thread test_weather_day test_hsi88 test_tester_viz test_tester_usb
  test_storm test_storm_threads
)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DKORVELL_TSAN=ON -DKORVELL_BENCH=OFF
cmake --build build/tsan -j"$jobs" --target "${tsan_targets[@]}"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  dbus-run-session -- ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 600 \
                            -L '^(platform|lights|engine|hardware|network|roomlight|runcontrol|weather|storm)$'

# clang-tidy over src/ and sim/ with the compile commands of the build above.
scripts/tidy.sh build/test

# Each fuzzer for a few seconds: enough to catch a decoder that falls over on the first odd input.
# scripts/fuzz.sh with a longer time runs them by hand.
scripts/fuzz.sh 10

# The Debian package from an optimised build of its own, and its checks (lintian, desktop entry,
# AppStream data, the files in an unpacked root).
KORVELL_SKIP_DEPS=1 KORVELL_JOBS="$jobs" scripts/package.sh

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELL_TESTS=OFF -DKORVELL_BENCH=ON
cmake --build build/bench -j"$jobs" --target korvell_benchmarks
for b in build/bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $b"
  "$b" --benchmark_min_time=0.05
done
