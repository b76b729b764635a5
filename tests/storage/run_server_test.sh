#!/usr/bin/env bash
# Runs the server test binary against a Firebird server of its own: a private configuration in a
# temporary folder, listening on a free port of the loopback interface only, with its own user
# database. Nothing of the system's Firebird set-up is changed; the server is stopped and the
# folder removed when the script ends. Exit code 77 means "skipped" (the reason is printed).
set -u
TEST_BINARY="$1"
SKIP=77

FB_SERVER=/usr/sbin/firebird
FB_ISQL=$(command -v isql-fb || true)
FB_HOME=""
for dir in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
  [ -d "$dir/plugins" ] && FB_HOME="$dir" && break
done
if [ ! -x "$FB_SERVER" ] || [ -z "$FB_ISQL" ] || [ -z "$FB_HOME" ]; then
  echo "SKIPPED: the Firebird server (firebird3.0-server) or isql-fb (firebird3.0-utils) is not installed"
  exit $SKIP
fi

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/korvell-fbserver.XXXXXX")
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$SERVER_PID" 2>/dev/null
  fi
  rm -rf "$ROOT"
}
trap cleanup EXIT

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

PORT=""
for _ in $(seq 40); do
  candidate=$((20000 + RANDOM % 20000))
  if ! port_in_use "$candidate"; then PORT=$candidate; break; fi
done
if [ -z "$PORT" ]; then
  echo "SKIPPED: no free port found on the loopback interface"
  exit $SKIP
fi

# The private server root: the engine's read-only parts are linked, the configuration is our own.
mkdir -p "$ROOT/lock" "$ROOT/data" "$ROOT/client-lock"
for part in plugins intl UDF lib firebird.msg; do
  [ -e "$FB_HOME/$part" ] && ln -s "$FB_HOME/$part" "$ROOT/$part"
done
[ -f "$FB_HOME/plugins.conf" ] && cp "$FB_HOME/plugins.conf" "$ROOT/plugins.conf"
cat > "$ROOT/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $ROOT/security3.fdb
DatabaseAccess = Restrict $ROOT/data
UdfAccess = None
ServerMode = Super
CONF
: > "$ROOT/databases.conf"

PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
if ! printf "create database '%s'; create user SYSDBA password '%s' using plugin Srp; commit; quit;\n" \
      "$ROOT/security3.fdb" "$PASSWORD" |
     FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock" "$FB_ISQL" -user SYSDBA -q > "$ROOT/isql.log" 2>&1; then
  echo "SKIPPED: the server's user database could not be created:"; cat "$ROOT/isql.log"
  exit $SKIP
fi

FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock" "$FB_SERVER" > "$ROOT/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
  port_in_use "$PORT" && break
  kill -0 "$SERVER_PID" 2>/dev/null || break
  sleep 0.1
done
if ! port_in_use "$PORT"; then
  echo "SKIPPED: the Firebird server did not start on 127.0.0.1:$PORT"
  cat "$ROOT/server.log" "$ROOT/firebird.log" 2>/dev/null
  exit $SKIP
fi
echo "Firebird server running on 127.0.0.1:$PORT (pid $SERVER_PID)"

env -u FIREBIRD \
  FIREBIRD_LOCK="$ROOT/client-lock" \
  KORVELL_FB_SERVER=127.0.0.1 KORVELL_FB_PORT="$PORT" KORVELL_FB_PASSWORD="$PASSWORD" \
  KORVELL_FB_DATA="$ROOT/data" \
  "$TEST_BINARY"
