#!/usr/bin/env bash
# The Debian source builds as a Debian build daemon builds it: in a fresh
# bookworm minbase chroot with build-essential and exactly the
# Build-Depends of debian/control (installed by apt as a dependency
# string, so versions and alternatives count), without network, as a user
# other than root, with dpkg-buildpackage -us -uc -b.
# Needs root. The chroot with the Build-Depends installed is made once for
# each Build-Depends and kept in build/chroots/; each run unpacks it afresh.
# Usage: tests/shipping/check_build_depends.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/listing.sh"
source "$here/debian_chroot.sh"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source paragraph's Build-Depends fields, continuation lines joined.
build_depends=$(awk '
  /^$/ { exit }
  /^[^ \t]/ { keep = ($0 ~ /^Build-Depends(-Arch|-Indep)?:/) }
  keep { sub(/^Build-Depends(-Arch|-Indep)?:/, ""); printf "%s,", $0 }' "$root/debian/control" |
  tr -s ' \t\n' ' ' | sed 's/^ *//; s/[ ,]*,[ ,]*/, /g; s/, $//')
[ -n "$build_depends" ] || fail "debian/control has no Build-Depends"
echo "Build-Depends: $build_depends"

started=$SECONDS
image=$(cached_chroot "$root" build-depends bookworm build-essential \
  "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -q --no-install-recommends '$build_depends' && apt-get clean")
echo "ok: the bookworm chroot with the Build-Depends ($(basename "$image"), $((SECONDS - started)) s)"
chroot_dir=$work/root
unpack_chroot "$image" "$chroot_dir"

# A clean checkout: the files git knows, nothing built, owned by the
# build's user.
mkdir -p "$chroot_dir/build/vornixdllfun"
(cd "$root" && git ls-files -co --exclude-standard -z) | (cd "$root" && tar -c --null -T -) |
  tar -x -C "$chroot_dir/build/vornixdllfun"
chown -R 65534:65534 "$chroot_dir/build"

started=$SECONDS
unshare --mount --net --propagation private /bin/sh -ec '
  mount -t proc proc "$1/proc"; mount --rbind /dev "$1/dev"
  exec chroot --userspec=65534:65534 "$1" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/nonexistent \
    LC_ALL=C.UTF-8 /bin/sh -ec "cd /build/vornixdllfun && dpkg-buildpackage -us -uc -b"' \
  sh "$chroot_dir" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "dpkg-buildpackage in the bookworm chroot with only the Build-Depends"; }
debs=$(cd "$chroot_dir/build" && ls ./*.deb)
echo "ok: dpkg-buildpackage -us -uc -b with only the Build-Depends, without network ($((SECONDS - started)) s):" $debs
