# Sourced by the scripts that run something built: korvell_build_dir <folder>... sets "build" to
# KORVELL_BUILD_DIR, else to the first of the folders that is configured. With --configure first,
# an optimised build/release is configured when none is; without, the script ends with a message.
korvell_build_dir() {
  local configure=0
  if [ "${1:-}" = "--configure" ]; then configure=1; shift; fi
  build=${KORVELL_BUILD_DIR:-}
  if [ -z "$build" ]; then
    for dir in "$@"; do
      if [ -f "$dir/build.ninja" ]; then build=$dir; break; fi
    done
  fi
  if [ -z "$build" ] && [ "$configure" = 1 ]; then
    build=build/release
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELL_TESTS=OFF -DKORVELL_BENCH=OFF
  fi
  if [ -z "$build" ]; then
    echo "no configured build folder (configure one of: $*; see scripts/test.sh)" >&2
    exit 1
  fi
}
