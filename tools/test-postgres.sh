# Sourced by ./test: a throw-away PostgreSQL cluster for the server's tests. Its data and its
# Unix socket live in a temporary folder, it listens on no TCP port, and it is stopped and
# removed when the calling shell exits. The tests find it through KELO_TEST_POSTGRES_URL.
#
#   source tools/test-postgres.sh && start_test_postgres

start_test_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "test-postgres: no PostgreSQL server found (Debian package postgresql)" >&2
    return 1
  fi
  # initdb and pg_ctl refuse to run as root: the cluster belongs to postgres then.
  local as_owner=() owner
  if [ "$(id -u)" -eq 0 ]; then
    as_owner=(runuser -u postgres --)
    owner=postgres
  else
    owner=$(id -un)
  fi
  KELO_TEST_POSTGRES_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kelo-test-postgres.XXXXXX")
  [ -n "${as_owner[*]}" ] && chown postgres "$KELO_TEST_POSTGRES_DIR"
  trap stop_test_postgres EXIT
  "${as_owner[@]}" "$bin/initdb" -D "$KELO_TEST_POSTGRES_DIR/data" -U "$owner" -A trust --no-sync -E UTF8 \
    >"$KELO_TEST_POSTGRES_DIR/initdb.log" 2>&1 || { cat "$KELO_TEST_POSTGRES_DIR/initdb.log" >&2; return 1; }
  # fsync stays on: the crash tests kill the server, not the database, but durability is what
  # they check.
  "${as_owner[@]}" "$bin/pg_ctl" -D "$KELO_TEST_POSTGRES_DIR/data" -l "$KELO_TEST_POSTGRES_DIR/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$KELO_TEST_POSTGRES_DIR' -c max_connections=400" \
    start >/dev/null || { cat "$KELO_TEST_POSTGRES_DIR/server.log" >&2; return 1; }
  export KELO_TEST_POSTGRES_URL="postgresql:///postgres?host=$KELO_TEST_POSTGRES_DIR&user=$owner"
  KELO_TEST_POSTGRES_BIN=$bin
  KELO_TEST_POSTGRES_RUN=("${as_owner[@]}")
  echo "test-postgres: a throw-away cluster in $KELO_TEST_POSTGRES_DIR"
}

stop_test_postgres() {
  [ -n "${KELO_TEST_POSTGRES_DIR:-}" ] || return 0
  "${KELO_TEST_POSTGRES_RUN[@]}" "$KELO_TEST_POSTGRES_BIN/pg_ctl" -D "$KELO_TEST_POSTGRES_DIR/data" -m immediate \
    stop >/dev/null 2>&1 || true
  rm -rf "$KELO_TEST_POSTGRES_DIR"
  KELO_TEST_POSTGRES_DIR=
}
