#!/usr/bin/env bash
# The emulated build (aarch64 under qemu-user) against the native build, in
# network namespaces that this test creates and removes: vornix-info of each
# build, run in the same namespace, must give the same answers.
#
# Usage: agrees_with_native_test.sh RUNNER OUTPUT_DIR NATIVE_BUILD_DIR
#   RUNNER            runs a program of this build (cmake/qemu-run.sh)
#   OUTPUT_DIR        this build's lib/ (vornix-info, the module, providers)
#   NATIVE_BUILD_DIR  a native build of the same sources (its lib/vornix-info)
# Compared: every section of vornix-info --json (the identity, the adapter
# list with descriptions, the IP Helper's adapters, GetIPMAC of 0, the
# serials), GetIPMAC of each address, GetComputerID with other tags and with
# no disk provider (the identity from the adapters' MACs), and a fresh ARP
# resolution of the peer namespace by each build.
# Exit 77 (skipped) without root or namespaces, or without a native build.
set -uo pipefail
runner=$1 out=$2 native_build=${3:-}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; failed=1; }
[ -n "$native_build" ] || skip "no native build given (configure with -DVORNIX_NATIVE_BUILD_DIR=...)"
native_out=$native_build/lib
[ -x "$native_out/vornix-info" ] && [ -f "$native_out/libiphlpapi.so" ] ||
  skip "no native build at $native_build (lib/vornix-info, lib/libiphlpapi.so)"
[ "$(id -u)" -eq 0 ] || skip "needs root"
command -v ip >/dev/null || skip "needs iproute2"

host=vqeh$$
peer=vqep$$
work=$(mktemp -d)
cleanup() {
  ip netns del "$host" 2>/dev/null
  ip netns del "$peer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$host" 2>/dev/null || skip "cannot create namespaces"
ip netns add "$peer" || { echo "FAIL: ip netns add $peer"; exit 1; }

# host: vqa0 (two addresses) towards peer's vqb0, a bridge with a dummy
# port, and the loopback; every link has a known MAC.
set -e
ip -n "$host" link set lo up
ip -n "$peer" link set lo up
ip link add name vqa0 netns "$host" address 02:51:45:00:00:01 type veth \
  peer name vqb0 netns "$peer" address 02:51:45:00:00:02
ip -n "$host" addr add 10.205.0.1/24 dev vqa0
ip -n "$host" addr add 10.78.0.1/16 dev vqa0
ip -n "$peer" addr add 10.205.0.2/24 dev vqb0
ip -n "$host" link add vqbr0 address 02:51:45:00:00:03 type bridge
ip -n "$host" addr add 10.206.0.1/24 dev vqbr0
if ip -n "$host" link add vqd0 address 02:51:45:00:00:04 type dummy 2>/dev/null; then
  ip -n "$host" link set vqd0 master vqbr0
fi
for link in vqa0 vqbr0 vqd0; do ip -n "$host" link set "$link" up 2>/dev/null || true; done
ip -n "$peer" link set vqb0 up
for _ in $(seq 100); do
  [ "$(ip netns exec "$host" cat /sys/class/net/vqa0/operstate)" = up ] && break
  sleep 0.05
done
set +e
failed=0

in_host() { ip netns exec "$host" "$@"; }
emulated() { in_host "$runner" "$out/vornix-info" "$@"; }
native() { in_host "$native_out/vornix-info" "$@"; }
# The builds' folders are the one difference the answers may show.
same_folder() { sed -e "s|$out|LIB|g" -e "s|$native_out|LIB|g"; }

# compare WHAT ARGS...: the two builds' output and exit status for ARGS.
compare() {
  local what=$1
  shift
  local emulated_said native_said emulated_status native_status
  emulated_said=$(emulated "$@" 2>&1 | same_folder)
  emulated_status=${PIPESTATUS[0]}
  native_said=$(native "$@" 2>&1 | same_folder)
  native_status=${PIPESTATUS[0]}
  if [ "$emulated_said" != "$native_said" ] || [ "$emulated_status" != "$native_status" ]; then
    fail "$what: the builds disagree"
    echo "  emulated (exit $emulated_status): $emulated_said"
    echo "  native (exit $native_status):   $native_said"
  else
    printf 'same %s (exit %s): %.300s\n' "$what" "$native_status" "$native_said"
  fi
}

# 1. Every section, as JSON: the adapter list with its descriptions (veth,
#    bridge, dummy), the IP Helper's table, GetIPMAC(0), the identity.
compare "overview" --json
for link in vqa0 vqbr0 vqd0; do
  in_host test -e /sys/class/net/$link || continue
  emulated --json adapters | grep -q "\"name\": \"$link\", \"description\": \"[^\"]" ||
    fail "no description of $link under the emulator"
done
# 2. GetIPMAC of each address, of one that no adapter has, and of 0.
for address in 10.205.0.1 10.78.0.1 10.206.0.1 10.205.0.2 0; do
  compare "GetIPMAC($address)" mac "$address"
done
# 3. GetComputerID: other tags, and with no disk provider beside the module
#    (the identity then comes from the volume serial or the adapters' MACs).
for tag in 0 7 255; do compare "GetComputerID($tag)" --json id "$tag"; done
for build in emulated native; do
  mkdir -p "$work/$build"
  lib=$out
  [ $build = native ] && lib=$native_out
  cp "$lib/libVornixDllFun.so.0" "$lib/libiphlpapi.so" "$work/$build/"
done
emulated_id=$(emulated --module "$work/emulated/libVornixDllFun.so.0" --json id 2>&1 | sed "s|$work/emulated|DIR|g")
native_id=$(native --module "$work/native/libVornixDllFun.so.0" --json id 2>&1 | sed "s|$work/native|DIR|g")
if [ "$emulated_id" = "$native_id" ]; then
  echo "same GetComputerID without a disk provider: $native_id"
else
  fail "GetComputerID without a disk provider: the builds disagree"
  echo "  emulated: $emulated_id"
  echo "  native:   $native_id"
fi
# 4. A fresh ARP resolution of the peer by each build: no entry before, the
#    peer's MAC after.
for build in emulated native; do
  ip -n "$host" neigh flush dev vqa0
  ip -n "$peer" neigh flush dev vqb0
  before=$(ip -n "$host" neigh show 10.205.0.2 dev vqa0)
  [ -z "$before" ] || fail "$build: an entry for the peer before the resolution: $before"
  said=$($build arp 10.205.0.2 2>&1)
  status=$?
  echo "$build arp 10.205.0.2 (exit $status): $said"
  [ $status -eq 0 ] && grep -q '02-51-45-00-00-02' <<<"$said" ||
    fail "$build: the fresh resolution did not give the peer's MAC"
  ip -n "$host" neigh show 10.205.0.2 dev vqa0 | grep -q '02:51:45:00:00:02' ||
    fail "$build: the kernel holds no entry for the peer after the resolution"
done
compare "SendARP of an address nobody has" arp 10.205.0.9

[ $failed -eq 0 ] || exit 1
echo "PASS"
