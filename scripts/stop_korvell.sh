# Sourced by the scripts that run korvell on a virtual screen: stop_korvell <pid> <seconds> sends
# SIGTERM (which closes the program the way its window's close does), waits up to <seconds> for
# the end, and ends the script with a message when the end does not come or is not a clean one.
stop_korvell() {
  local pid=$1 seconds=$2
  kill -TERM "$pid"
  for _ in $(seq 1 $((seconds * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "korvell did not end within $seconds s of SIGTERM" >&2
    kill -KILL "$pid"
    exit 1
  fi
  wait "$pid" || { echo "korvell ended with status $?" >&2; exit 1; }
}
