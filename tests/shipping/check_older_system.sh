#!/usr/bin/env bash
# The wheel and the Linux tarball on an older system than the build's: a
# Debian 11 (bullseye, glibc 2.31) minbase chroot with neither libmnl0 nor
# libudev1, inside a network namespace that this check makes. In it the
# wheel is installed into a venv with no index and the package's tests run
# against that install, the wheel's vornix-info runs, and a C host built by
# the chroot's own gcc against the tarball (a host linked here would itself
# need this machine's glibc) runs; the adapters that vornix-info and the
# host show are those of `ip -j addr` in the namespace.
# Needs root. The chroot is made once and kept in build/chroots/.
# Usage: tests/shipping/check_older_system.sh WHEEL TARBALL [JUNIT]
#   JUNIT  where to put the JUnit results of the package's tests
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
source "$here/debian_chroot.sh"
wheel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tarball=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
tag=vxold$$
work=$(mktemp -d)
cleanup() {
  ip netns del "${tag}n" 2>/dev/null || true
  ip netns del "${tag}f" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the chroot holds: Python with venv and pytest, gcc and pkg-config
# for the host, iproute2 for the namespaces the package's tests make (not
# mypy: bullseye's refuses to run from inside site-packages, where the
# typing tests run it; those run against the wheel on this machine). iproute2 needs libmnl and apt needs libudev, which
# the library must do without: both are purged, and ip keeps a private copy
# of libmnl that it reaches through the loader named on its command line,
# which no program it starts inherits.
read -r -d '' setup <<'EOF' || true
private=/usr/local/lib/ip-private
mkdir -p $private
cp -L /usr/lib/*/libmnl.so.0 $private/
cp /bin/ip $private/ip
loader=$(ldd $private/ip | sed -n 's/^[[:space:]]*\(\/[^ ]*ld-linux[^ ]*\) .*/\1/p')
printf '#!/bin/sh\nexec %s --library-path %s %s/ip "$@"\n' "$loader" $private $private >/bin/ip
dpkg --purge --force-depends libmnl0 libudev1
EOF
started=$SECONDS
image=$(cached_chroot "$root" older-system bullseye \
  python3,python3-venv,python3-pytest,gcc,libc6-dev,pkg-config,iproute2 "$setup")
echo "ok: the bullseye chroot ($(basename "$image"), $((SECONDS - started)) s)"
chroot_dir=$work/root
unpack_chroot "$image" "$chroot_dir"
for library in libmnl.so.0 libudev.so.1; do
  found=$(find "$chroot_dir/lib" "$chroot_dir/usr/lib" -name "$library*" -not -path '*/ip-private/*')
  [ -z "$found" ] || fail "the chroot has $library: $found"
done

# What the chroot gets: the wheel, the tarball unpacked, the Python package's
# source with its tests (which tell the installed package from it), and the
# C example.
proof=$chroot_dir/proof
mkdir -p "$proof"
cp "$wheel" "$proof/"
tar -xzf "$tarball" -C "$proof"
mkdir "$proof/source"
cp -r "$root/python/vornix" "$root/python/tests" "$proof/source/"
cp "$root/examples/c/vornix_host.c" "$proof/"
top=$(tar -tzf "$tarball" | sed -n 1p)
cat >"$proof/run.sh" <<EOF
#!/bin/sh
set -eu
cd /proof
unset VORNIX_LIBRARY LD_LIBRARY_PATH
python3 -m venv venv
venv/bin/pip install -q --no-index ./$(basename "$wheel")
venv/bin/vornix-info --version
venv/bin/vornix-info list --json >wheel-list.json
# The overview may leave a section of this machine unanswered (a root on
# no disk has no serial), but it must load the module and say which.
status=0
venv/bin/vornix-info --json >wheel-overview.json 2>overview.err || status=\$?
cat overview.err >&2
[ \$status -eq 0 ] || { [ \$status -eq 1 ] && grep -q 'no answer from' overview.err &&
  ! grep -q 'cannot load' overview.err; } || { echo "vornix-info --json: exit \$status" >&2; exit 1; }
VORNIX_TEST_INSTALLED=1 venv/bin/python -c 'import sys; sys.path.append("/usr/lib/python3/dist-packages")
import pytest; sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", "-o", "junit_family=xunit1", "--junitxml", "/proof/pytest-junit.xml", "source/tests"]))'
prefix=/proof/${top%/}
export PKG_CONFIG_PATH=\$prefix/lib/pkgconfig
gcc -O2 -Wall -Wextra -Werror -std=c11 -o host vornix_host.c \$(pkg-config --cflags --libs vornixdllfun) \
  -Wl,-rpath,\$(pkg-config --variable=libdir vornixdllfun)
./host >host.txt
\$prefix/bin/vornix-info list --json >tarball-list.json
EOF
chmod +x "$proof/run.sh"

# The namespace: a veth link with two addresses, its peer in another one.
ip netns add "${tag}n"
ip netns add "${tag}f"
ip link add "${tag}a" type veth peer name "${tag}b"
ip link set "${tag}a" netns "${tag}n"
ip link set "${tag}b" netns "${tag}f"
ip -n "${tag}n" link set lo up
ip -n "${tag}n" link set "${tag}a" name eth0 address 02:00:5e:72:00:01 up
ip -n "${tag}n" addr add 10.75.0.1/24 dev eth0
ip -n "${tag}n" addr add 10.76.1.1/16 dev eth0
ip -n "${tag}f" link set "${tag}b" address 02:00:5e:72:00:02 up
ip -n "${tag}f" addr add 10.75.0.2/24 dev "${tag}b"

# ip netns exec gives the run a mount namespace of its own, so the chroot's
# mounts go when it ends. The chroot's root is a mount point of its own, as
# the chroot's ip netns exec wants.
started=$SECONDS
ip netns exec "${tag}n" /bin/sh -ec 'mount --bind "$1" "$1"
  mount -t proc proc "$1/proc"; mount --rbind /sys "$1/sys"
  mount --rbind /dev "$1/dev"; mount -t tmpfs tmpfs "$1/run"; exec chroot "$1" /proof/run.sh' \
  sh "$chroot_dir" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the run in the bullseye chroot"; }
sed 's/^/  /' "$work/run.log"
echo "ok: in bullseye the wheel installs, its tests pass and vornix-info runs; a host builds against the tarball ($((SECONDS - started)) s)"
[ -z "${3:-}" ] || cp "$proof/pytest-junit.xml" "$3"

# The answers against ip's own view of the namespace.
ip -n "${tag}n" -j addr >"$work/ip.json"
python3 - "$work/ip.json" "$proof/wheel-list.json" "$proof/tarball-list.json" "$proof/host.txt" \
  "$proof/wheel-overview.json" <<'EOF'
import ipaddress, json, sys
links = json.load(open(sys.argv[1]))
expected = [(link["ifname"], link["address"].replace(":", "-"),
             [(a["local"], str(ipaddress.IPv4Network(f"0.0.0.0/{a['prefixlen']}").netmask))
              for a in link["addr_info"] if a["family"] == "inet"])
            for link in links if link["link_type"] == "ether" and "UP" in link["flags"]]
for listing in sys.argv[2:4]:
    shown = [(a["name"], a["mac"], [(i["ip"], i["mask"]) for i in a["addresses"]])
             for a in json.load(open(listing))]
    if shown != expected:
        sys.exit(f"{listing}: {shown}, but ip -j addr gives {expected}")
overview = json.load(open(sys.argv[5]))
if set(overview) != {"id", "list", "adapters", "mac", "average-mac", "serial"}:
    sys.exit(f"the overview has the sections {sorted(overview)}")
host = [line.split() for line in open(sys.argv[4]) if line.startswith("  ")]
if [(w[0], w[1]) for w in host] != [(name, mac) for name, mac, _ in expected]:
    sys.exit(f"the host shows {host}, but ip -j addr gives {expected}")
EOF
echo "ok: the wheel's and the tarball's vornix-info and the host show the namespace's adapters as ip -j addr does"
