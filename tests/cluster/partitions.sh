#!/usr/bin/env bash
# The cluster as separate hosts: each of db1 (primary), db2 (standby), app1..app3, lb (HAProxy)
# and client in a network namespace of its own, all on one bridge (in a namespace of its own
# too, so nothing of this machine's own network is touched). Under the load of 20 players
# connecting through lb, faults are made with nftables:
#   1. app1 cut from both databases (its readiness fails, HAProxy closes its connections, its
#      players reconnect to app2 and app3), then mended;
#   2. the primary cut from the standby (synchronous commits wait), then mended;
#   3. 10% of the client's packets lost both ways, then mended.
# At the end every player is back online and every acknowledged write is in the database
# exactly once. Needs root (network namespaces) and nftables.
source "$(dirname "$0")/common.sh"
require_tools
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
command -v nft >/dev/null || skip "nftables is not installed (tools/install-deps installs it)"
command -v ip >/dev/null || skip "iproute2 is not installed"

CLUSTER_NS="kc$$"
SUBNET=10.77.0
declare -A HOST_NUMBER=([lb]=10 [app1]=11 [app2]=12 [app3]=13 [db1]=21 [db2]=22 [client]=30)
for host in "${!HOST_NUMBER[@]}"; do
  declare "CLUSTER_ADDR_${host^^}=$SUBNET.${HOST_NUMBER[$host]}"
done
CLUSTER_PORT_LB=8787 CLUSTER_PORT_APP1=8787 CLUSTER_PORT_APP2=8787 CLUSTER_PORT_APP3=8787
CLUSTER_PORT_DB1=5432 CLUSTER_PORT_DB2=5432
CLUSTER_PG_NETWORK=$SUBNET.0/24

MADE_NAMESPACES=()
teardown_hosts() {
  local ns pid
  for ns in "${MADE_NAMESPACES[@]}"; do
    # Whatever still runs in the host (started here) goes with it.
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    ip netns delete "$ns" 2>/dev/null || true
  done
}

make_namespace() {
  ip netns add "$1" || return 1
  MADE_NAMESPACES+=("$1")
  ip -n "$1" link set lo up
}

make_hosts() {
  local switch="$CLUSTER_NS-sw" host ns
  make_namespace "$switch" || skip "network namespaces cannot be made here"
  ip -n "$switch" link add br0 type bridge
  ip -n "$switch" link set br0 up
  for host in "${!HOST_NUMBER[@]}"; do
    ns="$CLUSTER_NS-$host"
    make_namespace "$ns"
    ip -n "$ns" link add eth0 type veth peer name "$host" netns "$switch"
    ip -n "$switch" link set "$host" master br0 up
    ip -n "$ns" addr add "$SUBNET.${HOST_NUMBER[$host]}/24" dev eth0
    ip -n "$ns" link set eth0 up
  done
  ip netns exec "$CLUSTER_NS-client" nft list tables >/dev/null 2>&1 || skip "nftables does not work in a namespace here"
}

# cut HOST PEER...: HOST sends nothing to and takes nothing from the peers.
cut() {
  local host=$1 peers=() peer; shift
  for peer in "$@"; do peers+=("$(cluster_addr "$peer")"); done
  local set; set=$(IFS=,; echo "${peers[*]}")
  ip netns exec "$CLUSTER_NS-$host" nft -f - <<NFT
table inet fault {
  chain in { type filter hook input priority 0; ip saddr { $set } drop; }
  chain out { type filter hook output priority 0; ip daddr { $set } drop; }
}
NFT
}

# lose HOST PERCENT: that share of the host's packets is dropped, both ways.
lose() {
  ip netns exec "$CLUSTER_NS-$1" nft -f - <<NFT
table inet fault {
  chain in { type filter hook input priority 0; numgen random mod 100 < $2 drop; }
  chain out { type filter hook output priority 0; numgen random mod 100 < $2 drop; }
}
NFT
}

mend() { ip netns exec "$CLUSTER_NS-$1" nft delete table inet fault; }

make_hosts
cluster_start_all
cluster_prefix client
start_load "${CLUSTER_PREFIX[@]}" -- --url "ws://$(cluster_endpoint lb)/ws" --database "$(cluster_database_url)" \
  --players 20 --seconds 36 --settle 60 --expect-reconnects

sleep 4
event "app1 cut from both databases"
cut app1 db1 db2
sleep 8
mend app1
event "app1 mended"
cluster_wait_ready app1 100
event "app1 ready again"
sleep 2
event "the primary cut from the standby"
cut db1 db2
sleep 5
mend db1
event "the primary and the standby mended"
cluster_wait_for_sync 100
event "the standby is synchronous again"
sleep 2
event "10% loss on the client's link"
lose client 10
sleep 8
mend client
event "the client's link mended"
finish_load
