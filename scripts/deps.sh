#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: scripts/deps.sh [tool] [linux] [windows] [aarch64] [coverage]   (default: linux windows aarch64)
#   tool     building and running the library and vornix-info, nothing more
#   linux    the Linux tests, sanitizers, fuzzing and benchmarks (with tool)
#   windows  the Windows cross build and its tests under Wine
#   aarch64  the 64-bit Arm cross build and its tests under qemu-user
#   coverage gcovr, for scripts/coverage.sh (not run by the test command)
set -euo pipefail

want_tool=0 want_linux=0 want_windows=0 want_aarch64=0 want_coverage=0
[ $# -eq 0 ] && set -- linux windows aarch64
for part in "$@"; do
  case "$part" in
    tool) want_tool=1 ;;
    linux) want_tool=1 want_linux=1 ;;
    windows) want_windows=1 ;;
    aarch64) want_aarch64=1 ;;
    coverage) want_coverage=1 ;;
    *) echo "deps.sh: unknown part $part" >&2; exit 2 ;;
  esac
done

tool_packages=(cmake ninja-build g++ pkg-config)
linux_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev iproute2
                clang-format xfsprogs python3 procps e2fsprogs util-linux dpkg-dev make
                python3-pytest mono-mcs nftables
                debhelper dh-python lintian python3-all python3-setuptools python3-build python3-venv
                python3-wheel mypy man-db groff-base mandoc dosfstools exfatprogs udev
                binutils hyperfine debootstrap debian-archive-keyring)
windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 llvm clang lld unzip xvfb
                  xdotool imagemagick fontconfig fonts-wqy-microhei locales python3 mandoc)
# The cross compilers, qemu-user to run what they build, with the target's
# loader and run-time libraries as multiarch :arm64 packages, GoogleTest's
# sources (built for the target), its pkg-config (the Debian cross build),
# and debootstrap (an older arm64 system's files for the tarball).
aarch64_packages=(g++-aarch64-linux-gnu qemu-user-static libc6:arm64 libgcc-s1:arm64 libstdc++6:arm64
                  googletest iproute2 cmake ninja-build pkg-config pkg-config:arm64
                  debootstrap)
coverage_packages=(gcovr)

# A package without an architecture is named ambiguously once it is also
# installed for another one (pkg-config beside pkg-config:arm64): then the
# machine's own is meant.
installed() { dpkg -s "$1" >/dev/null 2>&1 || dpkg -s "$1:$(dpkg --print-architecture)" >/dev/null 2>&1; }
sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
if [ $want_tool -eq 1 ]; then
  for p in "${tool_packages[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ $want_linux -eq 1 ]; then
  for p in "${linux_packages[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ $want_windows -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_if_needed dpkg --add-architecture i386
  fi
  for p in "${windows_packages[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ $want_aarch64 -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo_if_needed dpkg --add-architecture arm64
  fi
  for p in "${aarch64_packages[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ $want_coverage -eq 1 ]; then
  for p in "${coverage_packages[@]}"; do installed "$p" || missing+=("$p"); done
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_if_needed apt-get update -q
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# The Windows message-box test renders Chinese texts in a zh_CN locale.
if [ $want_windows -eq 1 ] && ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  sudo_if_needed sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | sudo_if_needed tee -a /etc/locale.gen >/dev/null
  sudo_if_needed locale-gen >/dev/null
fi
