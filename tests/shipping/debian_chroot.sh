# Debian chroots for the shipping checks (sourced, after listing.sh): made by
# debootstrap from the Debian archive that this machine's apt uses, kept as
# a tarball under build/chroots/ and unpacked afresh for each run.

# The archive of this machine's own Debian release, as apt reads it from its
# sources (one-line or deb822 files alike); before apt has fetched its lists
# (when apt-get indextargets knows nothing), read from the sources files.
debian_mirror() {
  local codename mirror
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $codename" 'Created-By: Packages' |
    sed -n 1p)
  [ -n "$mirror" ] || mirror=$(sources_mirror "$codename")
  [ -n "$mirror" ] || fail "apt's sources name no archive for $codename"
  echo "${mirror%/}"
}

# The first URI of a "deb" source of SUITE in apt's sources files.
sources_mirror() {
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v suite="$1" '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                                       if ($(i + 1) == suite) print $i }'
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk -v suite="$1" 'BEGIN { RS = "" } {
        types = uris = suites = ""
        n = split($0, lines, "\n")
        for (j = 1; j <= n; j++) {
          if (lines[j] ~ /^Types:/) types = " " substr(lines[j], 7) " "
          if (lines[j] ~ /^URIs:/) { uris = substr(lines[j], 6); sub(/^ */, "", uris) }
          if (lines[j] ~ /^Suites:/) suites = " " substr(lines[j], 8) " "
        }
        split(uris, first, " ")
        if (types ~ / deb / && suites ~ (" " suite " ")) print first[1]
      }' "$file"
    done
  } | sed -n 1p
}

# Prints the path of a tarball of a minbase chroot of SUITE with PACKAGES
# (comma-separated, as debootstrap's --include takes them), made when it is
# missing. SETUP, when not empty, is a script run inside the new chroot
# before it is packed (what debootstrap cannot leave out). The tarball's name
# holds a hash of all three and of the archive, so a change makes a new one;
# it is written under another name and renamed when complete, so a run cut
# short leaves none half made.
# Usage: cached_chroot ROOT NAME SUITE PACKAGES [SETUP]
cached_chroot() {
  local root=$1 name=$2 suite=$3 packages=$4 setup=${5:-} mirror key tarball stage
  mirror=$(debian_mirror)
  key=$(printf '%s\n' "$suite" "$packages" "$setup" "$mirror" | sha256sum | cut -c1-12)
  tarball=$root/build/chroots/$name-$suite-$key.tar
  if [ ! -f "$tarball" ]; then
    mkdir -p "$root/build/chroots"
    stage=$(mktemp -d "$root/build/chroots/.stage-XXXXXX")
    chmod 755 "$stage"
    echo "debootstrap $suite ($packages) from $mirror into $stage" >&2
    debootstrap --variant=minbase --include="$packages" "$suite" "$stage" "$mirror" \
      >"$stage.log" 2>&1 || { tail -20 "$stage.log" >&2; rm -rf "$stage"; fail "debootstrap $suite"; }
    if [ -n "$setup" ]; then
      chroot "$stage" /bin/sh -ec "$setup" >>"$stage.log" 2>&1 ||
        { tail -20 "$stage.log" >&2; rm -rf "$stage"; fail "setting up the $suite chroot"; }
    fi
    rm -rf "$stage"/var/cache/apt/archives/*.deb
    tar -C "$stage" --numeric-owner -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$stage" "$stage.log"
  fi
  echo "$tarball"
}

# Unpacks a chroot tarball into DIR (made, empty), its root open to all
# as a system's is.
unpack_chroot() {
  mkdir -p "$2"
  tar -C "$2" --numeric-owner -xpf "$1"
  chmod 755 "$2"
}
