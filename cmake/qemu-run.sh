#!/bin/sh
# Runs a program of the aarch64 build under qemu-user.
# Usage: qemu-run.sh PROGRAM [ARGS...]
#
# VORNIX_EMULATOR tells the tests that they run emulated, for the few checks
# of what qemu-user does not pass on to the kernel (an ioctl it does not
# know, say): those skip, naming it, instead of failing.
VORNIX_EMULATOR=qemu-user exec qemu-aarch64-static "$@"
