#!/usr/bin/env bash
# Three instances behind HAProxy on a PostgreSQL primary with a synchronous standby, all on
# loopback, under the load of 20 players writing through HAProxy. During the load: one instance
# is killed (kill -9) and started again, one is drained (SIGTERM) and started again, then the
# primary dies and the standby is promoted. At the end every player is back online and every
# write it had acknowledged is in the database exactly once. Before the load and after the
# failover, sessions, leaderboards, push registrations and re-sent writes are tried across the
# instances.
source "$(dirname "$0")/common.sh"
require_tools

# Six free ports in a row, so that runs side by side do not meet: below the range the kernel
# takes the local ports of outgoing connections from, and used by no socket in any state.
pick_ports() {
  local base port taken lowest
  lowest=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  for _ in $(seq 50); do
    base=$((10000 + RANDOM % (lowest - 10010)))
    taken=0
    for port in $(seq "$base" $((base + 5))); do
      ss -Htan "sport = :$port" 2>/dev/null | grep -q . && taken=1
    done
    [ $taken -eq 0 ] && { echo "$base"; return; }
  done
  echo "no free ports" >&2
  return 1
}
CLUSTER_BASE_PORT=$(pick_ports)

cluster_start_all
ws() { echo "ws://$(cluster_endpoint "$1")/ws"; }
"$KELO_CLUSTER_CLIENT" across --config "$CLUSTER_CONFIG" --instances "$(ws app1),$(ws app2),$(ws app3)" \
  --database "$(cluster_database_url)"

start_load -- --url "$(ws lb)" --database "$(cluster_database_url)" --players 20 --seconds 24 --settle 45 \
  --expect-reconnects
sleep 4
event "kill -9 app1"
cluster_kill_instance app1
sleep 2
cluster_start_instance app1
event "app1 started again"
sleep 3
event "SIGTERM app2 (drain)"
started=$EPOCHREALTIME
cluster_drain_instance app2
event "app2 drained and exited in $(awk -v a="$EPOCHREALTIME" -v b="$started" 'BEGIN { printf "%.2f", a - b }') s"
grep -q "draining" "$CLUSTER_DIR/app2/server.log" || { echo "app2 did not drain"; exit 1; }
cluster_start_instance app2
event "app2 started again"
sleep 4
event "the primary dies; the standby is promoted"
cluster_failover
event "the standby is the primary"
finish_load
# A drained instance closes with 1012, and the client reconnects on it.
grep -q "(1012 server restarting)" "$CLUSTER_DIR/client.log" || { echo "no client saw the drain's 1012"; exit 1; }
for app in app1 app2 app3; do
  curl -fs "http://$(cluster_endpoint $app)/readyz" >/dev/null || { echo "$app is not ready after the failover"; exit 1; }
done
echo "every instance is ready on the new primary"
# The news of sign-ins (LISTEN/NOTIFY) and the rest work across instances on the new primary too.
"$KELO_CLUSTER_CLIENT" across --config "$CLUSTER_CONFIG" --instances "$(ws app3),$(ws app1),$(ws app2)" \
  --database "$(cluster_database_url)"
