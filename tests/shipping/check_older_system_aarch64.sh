#!/usr/bin/env bash
# The aarch64 tarball on an older system than the build's: the files of a
# Debian 11 (bullseye, glibc 2.31) arm64 minbase system, without libmnl0 or
# libudev1, as the C library that qemu-user gives the tarball's vornix-info
# (qemu-aarch64-static -L ROOT: the program's loader and libraries come from
# ROOT first), inside a network namespace that this check makes; what the
# tool lists must be the namespace's link, as `ip -j addr` shows it. A
# program cross-built here without the glibc floor must fail there, so that
# the older C library is the one in use. (No C host is built inside: the
# arm64 system's gcc would need the kernel to run arm64 programs itself.)
# The system's files come from debootstrap's first stage (unpacking only,
# which needs no arm64 program run), kept as a tarball under build/chroots/.
# Needs root and scripts/deps.sh aarch64.
# Usage: tests/shipping/check_older_system_aarch64.sh TARBALL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
source "$here/debian_chroot.sh"
tarball=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
ns=vxoa$$
work=$(mktemp -d)
cleanup() {
  ip netns del "$ns" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mirror=$(debian_mirror)
key=$(printf '%s\n' bullseye arm64 "$mirror" | sha256sum | cut -c1-12)
cached=$root/build/chroots/bullseye-arm64-files-$key.tar
if [ ! -f "$cached" ]; then
  mkdir -p "$root/build/chroots"
  stage=$(mktemp -d "$root/build/chroots/.stage-XXXXXX")
  debootstrap --arch=arm64 --foreign --variant=minbase bullseye "$stage" "$mirror" >"$stage.log" 2>&1 ||
    { tail -20 "$stage.log"; rm -rf "$stage"; fail "debootstrap --arch=arm64 --foreign bullseye"; }
  rm -rf "$stage"/var/cache/apt/archives/*.deb "$stage"/debootstrap
  tar -C "$stage" --numeric-owner -cf "$cached.part" . && mv "$cached.part" "$cached"
  rm -rf "$stage" "$stage.log"
fi
system=$work/bullseye
unpack_chroot "$cached" "$system"
# Neither library that the module must do without; and no empty /proc,
# /sys or /dev of its own, so that qemu reads the host's.
rm -f "$system"/lib/aarch64-linux-gnu/libudev.so.1* "$system"/usr/lib/aarch64-linux-gnu/libmnl.so.0*
rm -rf "${system:?}/proc" "${system:?}/sys" "${system:?}/dev"
run_old() { qemu-aarch64-static -L "$system" "$@"; }
libc=$(run_old "$system/lib/aarch64-linux-gnu/libc.so.6" | head -1)
grep -q 'release version 2\.31' <<<"$libc" || fail "the arm64 system's C library is not 2.31: $libc"
echo "ok: $libc"

# The control: a program that asks for glibc 2.34 does not run there.
printf '#include <dlfcn.h>\nint main(void) { return dlopen("libc.so.6", RTLD_LAZY) == 0; }\n' >"$work/new.c"
aarch64-linux-gnu-gcc -o "$work/new" "$work/new.c"
said=$(run_old "$work/new" 2>&1) && fail "a program built for glibc 2.34 ran on 2.31, so 2.31 is not in use"
grep -q "GLIBC_2.34' not found" <<<"$said" || fail "the glibc 2.34 program failed otherwise: $said"
echo "ok: a program built here without the floor fails there ($said)"

mkdir "$work/moved"
tar -xzf "$tarball" -C "$work/moved"
prefix=$(echo "$work"/moved/VornixDllFun-*-linux-aarch64)
ip netns add "$ns"
ip -n "$ns" link set lo up
ip -n "$ns" link add vxo0 address 02:51:46:00:00:01 type veth peer name vxo1 address 02:51:46:00:00:02
ip -n "$ns" addr add 10.207.0.1/24 dev vxo0
ip -n "$ns" link set vxo0 up
ip -n "$ns" link set vxo1 up
listed=$(ip netns exec "$ns" env -u LD_LIBRARY_PATH qemu-aarch64-static -L "$system" \
  "$prefix/bin/vornix-info" --json list 2>&1) || fail "the tarball's vornix-info on glibc 2.31: $listed"
expected=$(ip -n "$ns" -j addr show dev vxo0 | python3 -c '
import json, sys
link = json.load(sys.stdin)[0]
address = next(a for a in link["addr_info"] if a["family"] == "inet")
print(link["address"].replace(":", "-"), address["local"])')
shown=$(python3 -c '
import json, sys
for adapter in json.loads(sys.argv[1]):
    if adapter["name"] == "vxo0":
        print(adapter["mac"], adapter["addresses"][0]["ip"])' "$listed")
[ "$shown" = "$expected" ] || fail "vornix-info on glibc 2.31 lists '$shown', ip -j addr '$expected': $listed"
echo "ok: the tarball's vornix-info, module and providers answer on arm64 glibc 2.31 without libmnl or libudev: $shown"
