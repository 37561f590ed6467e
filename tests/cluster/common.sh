# What both cluster tests share: the checks that decide whether they can run here, the work
# folder and its removal at exit, and the load client. Sourced by failover.sh and partitions.sh.
set -euo pipefail

: "${KELO_SOURCE_DIR:?the source folder (CTest sets it)}"
: "${KELO_SERVER_BINARY:?the server program (CTest sets it)}"
: "${KELO_CLUSTER_CLIENT:?the load client (CTest sets it)}"

# CTest reads 77 as a skip.
skip() {
  echo "SKIPPED: $*"
  exit 77
}

require_tools() {
  command -v haproxy >/dev/null || skip "HAProxy is not installed (tools/install-deps installs it)"
  command -v curl >/dev/null || skip "curl is not installed (tools/install-deps installs it)"
  ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || skip "no PostgreSQL server (Debian package postgresql)"
}

CLUSTER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kelo-cluster-test.XXXXXX")
source "$KELO_SOURCE_DIR/server/deploy/cluster.sh"
# The tests' players all come from one address; the limit on new players per address is not
# what they measure.
export KELO_SERVER_LIMITS_NEW_PLAYERS_PER_HOUR=100000
# A stopping instance gives its answers in flight this long.
export KELO_SERVER_DRAIN_SECONDS=5

TEST_STARTED=$SECONDS
CLIENT_PID=
# Extra clean-up of the test itself (the namespaces), run after the cluster is stopped.
teardown_hosts() { :; }

finish() {
  local status=$?
  trap - EXIT
  [ -n "$CLIENT_PID" ] && kill -9 "$CLIENT_PID" 2>/dev/null
  cluster_stop_all
  teardown_hosts
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    local log
    for log in "$CLUSTER_DIR"/*/server.log "$CLUSTER_DIR"/lb/haproxy.log; do
      [ -f "$log" ] || continue
      echo "--- the end of ${log#"$CLUSTER_DIR"/}"
      tail -n 15 "$log"
    done
  fi
  rm -rf "$CLUSTER_DIR"
  echo "cluster test: $((SECONDS - TEST_STARTED)) s in all"
  exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM

# A line of the test's own, with the seconds since the load began.
event() { echo "[$(awk -v now="$EPOCHREALTIME" -v start="${LOAD_STARTED:-$EPOCHREALTIME}" 'BEGIN { printf "%5.1f", now - start }') s] $*"; }

# start_load PREFIX... -- ARGS: the load client in the background (PREFIX runs it on a host),
# its output in CLUSTER_DIR/client.log.
start_load() {
  local prefix=()
  while [ "$1" != "--" ]; do prefix+=("$1"); shift; done
  shift
  LOAD_STARTED=$EPOCHREALTIME
  "${prefix[@]}" "$KELO_CLUSTER_CLIENT" load --config "$CLUSTER_CONFIG" "$@" >"$CLUSTER_DIR/client.log" 2>&1 &
  CLIENT_PID=$!
}

# Waits for the load client and shows what it said (without the connection's own lines).
finish_load() {
  local status=0
  wait "$CLIENT_PID" || status=$?
  CLIENT_PID=
  grep -v "^BACKEND: connected" "$CLUSTER_DIR/client.log" | grep -v "^t=" || true
  grep "^t=" "$CLUSTER_DIR/client.log" | awk 'NR % 5 == 0' || true
  return $status
}
