# A kelotile-server cluster on one machine: a PostgreSQL primary (db1) with a synchronous
# streaming standby (db2), three instances (app1..app3) and HAProxy (lb) in front. Sourced by
# run-local (for an operator) and by the cluster tests, which run each host in a network
# namespace of its own (tests/cluster/hosts.sh); here a host is only a name, an address and a
# port.
#
# The caller sets:
#   CLUSTER_DIR         a folder of its own: data, logs and process ids go there
#   KELO_SERVER_BINARY  the kelotile-server program
#   CLUSTER_CONFIG      the instances' settings file (default: server/kelotile-server.json)
# and may set:
#   CLUSTER_ADDR_<HOST>, CLUSTER_PORT_<HOST>  where each host listens (default 127.0.0.1 and
#                       the ports from CLUSTER_BASE_PORT: lb +0, app1..3 +1..+3, db1 +4, db2 +5)
#   CLUSTER_NS          when set, each host HOST runs in the network namespace CLUSTER_NS-HOST
#                       (made by the caller); otherwise every host is this machine
#   CLUSTER_PG_NETWORK  the network that may connect to the databases (default 127.0.0.1/32)
#   CLUSTER_DATABASE_URL  the instances' database, when it is not this cluster's db1/db2 (the
#                       scaling benchmark gives them a PostgreSQL of its own)
#   CLUSTER_CPUS_<HOST>  a CPU list (taskset -c) the instance or the balancer HOST is held to
#   CLUSTER_LB_CERT     a PEM (certificate, intermediates, key) for the balancer, which then
#                       ends TLS for the players; unset, players connect in plain
#
# Everything started is recorded in CLUSTER_DIR and stopped by cluster_stop_all.

CLUSTER_DEPLOY_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CLUSTER_CONFIG=${CLUSTER_CONFIG:-$CLUSTER_DEPLOY_DIR/../kelotile-server.json}
CLUSTER_BASE_PORT=${CLUSTER_BASE_PORT:-8787}
CLUSTER_PG_NETWORK=${CLUSTER_PG_NETWORK:-127.0.0.1/32}

# CLUSTER_PREFIX: what runs a command on the host (nothing, or ip netns exec, then taskset when
# the host is held to CPUs; both exec the command, so a process started in the background with
# it has the command's own process id).
cluster_prefix() {
  CLUSTER_PREFIX=()
  if [ -n "${CLUSTER_NS:-}" ]; then CLUSTER_PREFIX=(ip netns exec "$CLUSTER_NS-$1"); fi
  local cpus="CLUSTER_CPUS_${1^^}"
  if [ -n "${!cpus:-}" ]; then CLUSTER_PREFIX+=(taskset -c "${!cpus}"); fi
}
cluster_on_host() {
  cluster_prefix "$1"; shift
  "${CLUSTER_PREFIX[@]}" "$@"
}

cluster_log() { echo "cluster: $*" >&2; }

cluster_addr() {
  local var="CLUSTER_ADDR_${1^^}"
  echo "${!var:-127.0.0.1}"
}

cluster_port() {
  local var="CLUSTER_PORT_${1^^}"
  if [ -n "${!var:-}" ]; then echo "${!var}"; return; fi
  case $1 in
    lb) echo $((CLUSTER_BASE_PORT)) ;;
    app1) echo $((CLUSTER_BASE_PORT + 1)) ;;
    app2) echo $((CLUSTER_BASE_PORT + 2)) ;;
    app3) echo $((CLUSTER_BASE_PORT + 3)) ;;
    db1) echo $((CLUSTER_BASE_PORT + 4)) ;;
    db2) echo $((CLUSTER_BASE_PORT + 5)) ;;
  esac
}

cluster_endpoint() { echo "$(cluster_addr "$1"):$(cluster_port "$1")"; }

# The instances' database: both hosts, and libpq picks the one that takes writes (the server
# also asks for target_session_attrs=read-write by default; it is spelled out for the reader).
cluster_database_url() {
  if [ -n "${CLUSTER_DATABASE_URL:-}" ]; then echo "$CLUSTER_DATABASE_URL"; return; fi
  echo "postgresql://postgres@$(cluster_endpoint db1),$(cluster_endpoint db2)/postgres?target_session_attrs=read-write&connect_timeout=2"
}

# --- PostgreSQL ----------------------------------------------------------------------------

cluster_pg_bin() {
  ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

# initdb and pg_ctl refuse to run as root: as root the clusters belong to postgres, and
# CLUSTER_OWNER is the prefix that runs a command as postgres.
if [ "$(id -u)" -eq 0 ]; then CLUSTER_OWNER=(runuser -u postgres --); else CLUSTER_OWNER=(); fi
cluster_as_owner() { "${CLUSTER_OWNER[@]}" "$@"; }

cluster_pg_owner() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# Settings of both servers. Short time-outs so that a broken replication link is seen and
# mended within seconds; keep-alives for the same on the instances' connections.
cluster_pg_options() {
  local host=$1
  echo "-c listen_addresses=$(cluster_addr "$host") -c port=$(cluster_port "$host")" \
       "-c unix_socket_directories=$CLUSTER_DIR/$host -c max_connections=200" \
       "-c wal_sender_timeout=5s -c wal_receiver_timeout=5s -c wal_retrieve_retry_interval=1s" \
       "-c wal_receiver_status_interval=1s -c tcp_keepalives_idle=5 -c tcp_keepalives_interval=2" \
       "-c tcp_keepalives_count=3"
}

cluster_pg_ctl() {
  local host=$1; shift
  cluster_on_host "$host" "${CLUSTER_OWNER[@]}" "$(cluster_pg_bin)/pg_ctl" -D "$CLUSTER_DIR/$host/data" "$@"
}

# The primary commits only once the standby named standby1 has the commit on disk
# (synchronous_commit on). The setting is given at start, not written in the data folder, so
# the standby (a copy of that folder) does not inherit it: promoted, it commits alone.
cluster_pg_start_primary() {
  local bin; bin=$(cluster_pg_bin)
  # The databases' owner must reach its folders.
  chmod a+x "$CLUSTER_DIR"
  mkdir -p "$CLUSTER_DIR/db1"
  [ "$(id -u)" -eq 0 ] && chown postgres "$CLUSTER_DIR/db1"
  if [ ! -f "$CLUSTER_DIR/db1/data/PG_VERSION" ]; then
    cluster_as_owner "$bin/initdb" -D "$CLUSTER_DIR/db1/data" -U "$(cluster_pg_owner)" -A trust -E UTF8 --no-sync \
      >"$CLUSTER_DIR/db1/initdb.log" 2>&1 || { cat "$CLUSTER_DIR/db1/initdb.log" >&2; return 1; }
    # Trust on this network only: the hosts of this machine. A real deployment sets passwords
    # (scram-sha-256) and a network of its own here.
    printf 'host all all %s trust\nhost replication all %s trust\n' "$CLUSTER_PG_NETWORK" "$CLUSTER_PG_NETWORK" \
      | cluster_as_owner tee -a "$CLUSTER_DIR/db1/data/pg_hba.conf" >/dev/null
  fi
  cluster_pg_ctl db1 -l "$CLUSTER_DIR/db1/server.log" -w \
    -o "$(cluster_pg_options db1) -c synchronous_standby_names=standby1 -c synchronous_commit=on" start >/dev/null
}

# A copy of the primary taken over the network, then streaming from it under the name the
# primary waits for.
cluster_pg_start_standby() {
  local bin; bin=$(cluster_pg_bin)
  mkdir -p "$CLUSTER_DIR/db2"
  [ "$(id -u)" -eq 0 ] && chown postgres "$CLUSTER_DIR/db2"
  if [ ! -f "$CLUSTER_DIR/db2/data/PG_VERSION" ]; then
    cluster_on_host db2 "${CLUSTER_OWNER[@]}" "$bin/pg_basebackup" -h "$(cluster_addr db1)" -p "$(cluster_port db1)" \
      -U "$(cluster_pg_owner)" -D "$CLUSTER_DIR/db2/data" -X stream -c fast --no-sync \
      >"$CLUSTER_DIR/db2/basebackup.log" 2>&1 || { cat "$CLUSTER_DIR/db2/basebackup.log" >&2; return 1; }
    printf "primary_conninfo = 'host=%s port=%s user=%s application_name=standby1'\n" \
      "$(cluster_addr db1)" "$(cluster_port db1)" "$(cluster_pg_owner)" \
      | cluster_as_owner tee -a "$CLUSTER_DIR/db2/data/postgresql.auto.conf" >/dev/null
    cluster_as_owner touch "$CLUSTER_DIR/db2/data/standby.signal"
  fi
  cluster_pg_ctl db2 -l "$CLUSTER_DIR/db2/server.log" -w -o "$(cluster_pg_options db2)" start >/dev/null
}

# Whether the primary streams to its standby synchronously now.
cluster_pg_standby_in_sync() {
  cluster_on_host db1 "${CLUSTER_OWNER[@]}" "$(cluster_pg_bin)/psql" -h "$CLUSTER_DIR/db1" -p "$(cluster_port db1)" \
    -U "$(cluster_pg_owner)" -d postgres -Atc "SELECT sync_state FROM pg_stat_replication" 2>/dev/null | grep -qx sync
}

cluster_wait_for_sync() {
  local tries=${1:-100}
  while [ "$tries" -gt 0 ]; do
    cluster_pg_standby_in_sync && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  cluster_log "the standby did not catch up with the primary"
  return 1
}

# A failover: the primary is stopped at once (as if its machine died, and so that it can never
# take another write: the fence), then the standby is promoted and takes writes.
cluster_failover() {
  cluster_pg_ctl db1 -m immediate stop >/dev/null 2>&1 || true
  cluster_pg_ctl db2 -w promote >/dev/null
}

# --- the instances and the balancer --------------------------------------------------------

# cluster_start_instance app1: starts it and waits until it says where it listens.
cluster_start_instance() {
  local host=$1 dir="$CLUSTER_DIR/$1"
  mkdir -p "$dir"
  : >"$dir/out"
  cluster_prefix "$host"
  "${CLUSTER_PREFIX[@]}" env KELO_SERVER_DATABASE="$(cluster_database_url)" \
    KELO_SERVER_TRUSTED_PROXIES="$(cluster_addr lb)" KELO_SERVER_TLS_ALLOW_PLAINTEXT=1 \
    "$KELO_SERVER_BINARY" --config "$CLUSTER_CONFIG" --data-dir "$dir" --listen "$(cluster_endpoint "$host")" \
    >"$dir/out" 2>>"$dir/server.log" &
  echo $! >"$dir/pid"
  local tries=100
  until grep -q "^listening on" "$dir/out"; do
    if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null || [ $tries -eq 0 ]; then
      cluster_log "$host did not start:"; tail -n 5 "$dir/server.log" >&2
      return 1
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
}

cluster_instance_pid() { cat "$CLUSTER_DIR/$1/pid"; }

cluster_kill_instance() { kill -9 "$(cluster_instance_pid "$1")" 2>/dev/null || true; wait "$(cluster_instance_pid "$1")" 2>/dev/null || true; }

# SIGTERM: the instance drains (no new connections, answers in flight, then 1012) and exits.
cluster_drain_instance() {
  local pid; pid=$(cluster_instance_pid "$1")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cluster_start_balancer() {
  local dir="$CLUSTER_DIR/lb"
  mkdir -p "$dir"
  cluster_prefix lb
  "${CLUSTER_PREFIX[@]}" env KELO_LB_BIND="$(cluster_endpoint lb)" KELO_APP1="$(cluster_endpoint app1)" \
    KELO_APP2="$(cluster_endpoint app2)" KELO_APP3="$(cluster_endpoint app3)" \
    ${CLUSTER_LB_CERT:+KELO_LB_CERT="$CLUSTER_LB_CERT"} \
    haproxy -db -f "$CLUSTER_DEPLOY_DIR/haproxy.cfg" >>"$dir/haproxy.log" 2>&1 &
  echo $! >"$dir/pid"
}

# Waits until the host answers /readyz with 200: an instance as HAProxy's check sees it, or
# lb itself once it has a ready instance to send the check to.
cluster_wait_ready() {
  local host=$1 tries=${2:-100}
  while [ "$tries" -gt 0 ]; do
    cluster_on_host lb curl -fs -m 1 "http://$(cluster_endpoint "$host")/readyz" >/dev/null 2>&1 && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  cluster_log "$host is not ready"
  return 1
}

cluster_start_all() {
  cluster_pg_start_primary && cluster_pg_start_standby && cluster_wait_for_sync || return 1
  local app
  for app in app1 app2 app3; do cluster_start_instance $app || return 1; done
  for app in app1 app2 app3; do cluster_wait_ready $app || return 1; done
  cluster_start_balancer
  cluster_wait_ready lb
}

# Stops what this folder's records name: the balancer and instances by their process ids, the
# databases by pg_ctl. Never fails.
cluster_stop_all() {
  local host pid
  for host in lb app1 app2 app3; do
    [ -f "$CLUSTER_DIR/$host/pid" ] || continue
    pid=$(cat "$CLUSTER_DIR/$host/pid")
    kill -TERM "$pid" 2>/dev/null || true
  done
  for host in lb app1 app2 app3; do
    [ -f "$CLUSTER_DIR/$host/pid" ] || continue
    pid=$(cat "$CLUSTER_DIR/$host/pid")
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$CLUSTER_DIR/$host/pid"
  done
  for host in db2 db1; do
    [ -f "$CLUSTER_DIR/$host/data/postmaster.pid" ] && cluster_pg_ctl $host -m immediate stop >/dev/null 2>&1
  done
  return 0
}
