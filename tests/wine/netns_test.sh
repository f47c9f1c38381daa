#!/usr/bin/env bash
# VornixDllFun.dll under Wine, in network namespaces that this test creates
# and removes: the adapters it lists and the MACs it finds come from Wine's
# own iphlpapi.dll, and must be those of the veth links made here.
#
# Usage: netns_test.sh wine WINE_RUN PREFIX OUTPUT_DIR
#          the Wine listing, and the exports' answers and faults inside the
#          namespace
#        netns_test.sh compare WINE_RUN PREFIX OUTPUT_DIR LINUX_BUILD_DIR
#          the Wine listing against the Linux module's (vornix-info of that
#          build) for the same namespace
# Exit 77 (skipped) without root or namespaces, and in compare mode without
# a Linux build.
#
# The prefix is this test's alone: Wine's network queries are answered by a
# service process that the first Wine program of a session starts, and it
# must start inside the namespace.
set -uo pipefail
mode=$1 wine_run=$2 prefix=$3 out=$4 linux_build=${5:-}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
case $mode in
  wine) ;;
  compare)
    [ -n "$linux_build" ] || skip "no Linux build given (configure with -DVORNIX_LINUX_BUILD_DIR=...)"
    linux_tool=$linux_build/lib/vornix-info
    [ -x "$linux_tool" ] && [ -f "$linux_build/lib/libiphlpapi.so" ] ||
      skip "no Linux build at $linux_build (lib/vornix-info, lib/libiphlpapi.so)"
    ;;
  *) fail "unknown mode $mode" ;;
esac
[ "$(id -u)" -eq 0 ] || skip "needs root"
command -v ip >/dev/null || skip "needs iproute2"

host=vxwh$$
peer=vxwp$$
stop_wine() { WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1; WINEPREFIX=$prefix timeout 20 wineserver -w >/dev/null 2>&1; }
cleanup() {
  [ -d "$prefix" ] && stop_wine
  ip netns del "$host" 2>/dev/null
  ip netns del "$peer" 2>/dev/null
}
trap cleanup EXIT
ip netns add "$host" 2>/dev/null || skip "cannot create namespaces"
ip netns add "$peer" || fail "ip netns add $peer"

# host: vxa0 with two addresses, vxa1 with one; their peers in peer.
set -e
ip -n "$host" link set lo up
ip -n "$peer" link set lo up
ip link add name vxa0 netns "$host" address 02:56:58:00:00:01 type veth \
  peer name vxb0 netns "$peer" address 02:56:58:00:00:02
ip link add name vxa1 netns "$host" address 02:56:58:00:00:03 type veth \
  peer name vxb1 netns "$peer" address 02:56:58:00:00:04
ip -n "$host" addr add 10.203.0.1/24 dev vxa0
ip -n "$host" addr add 10.77.0.1/16 dev vxa0
ip -n "$host" addr add 10.204.0.1/16 dev vxa1
ip -n "$peer" addr add 10.203.0.2/24 dev vxb0
ip -n "$peer" addr add 10.204.0.2/16 dev vxb1
for ns in "$host" "$peer"; do
  for link in $(ip -n "$ns" -o link show type veth | awk -F'[:@ ]+' '{print $2}'); do
    ip -n "$ns" link set "$link" up
  done
done
# The neighbour's entry, as an answered ARP request would leave it.
ip -n "$host" neigh replace 10.203.0.2 lladdr 02:56:58:00:00:02 dev vxa0 nud permanent
set +e

expected="02-56-58-00-00-01 10.203.0.1/255.255.255.0
02-56-58-00-00-01 10.77.0.1/255.255.0.0
02-56-58-00-00-03 10.204.0.1/255.255.0.0"

# A Wine session left over from an earlier run would answer for its own
# namespace.
[ -d "$prefix" ] && stop_wine
in_host() { ip netns exec "$host" "$@"; }

# 1. The listing through Wine's IP Helper.
wine_list=$(in_host "$wine_run" "$prefix" "$out/vornix_wine_list_adapters.exe" | tr -d '\r' | sort)
echo "Wine lists:"; echo "$wine_list"
[ "$wine_list" = "$(sort <<<"$expected")" ] || fail "the Wine listing is not the namespace's adapters"

if [ "$mode" = wine ]; then
  # 2. GetIPMAC's answers, and faults inside each network export released as
  #    they pass.
  export VORNIX_TEST_LOCAL_IP=10.203.0.1 VORNIX_TEST_LOCAL_MAC=02-56-58-00-00-01
  export VORNIX_TEST_PEER_IP=10.203.0.2
  in_host "$wine_run" "$prefix" "$out/vornix_wine_netns_tests.exe" || fail "vornix_wine_netns_tests"
  in_host "$wine_run" "$prefix" "$out/vornix_wine_tests.exe" --gtest_filter='NetworkExports/*' ||
    fail "the export faults inside the namespace"
  echo "PASS"
  exit 0
fi

# 3. The Linux module's answers for the same namespace.
# vornix-info list: an adapter line holds the MAC, each address line "ip/mask".
linux_list=$(in_host "$linux_tool" list | {
  mac=""
  while IFS= read -r line; do
    if [[ $line =~ ([0-9a-f]{2}(-[0-9a-f]{2}){5}) ]]; then
      mac=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ +([0-9.]+/[0-9.]+)$ ]]; then
      echo "$mac ${BASH_REMATCH[1]}"
    fi
  done
} | sort)
echo "Linux lists:"; echo "$linux_list"
[ "$linux_list" = "$wine_list" ] || fail "the Linux module and Wine disagree"
echo "PASS"
