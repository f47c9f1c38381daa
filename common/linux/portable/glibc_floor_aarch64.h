// aarch64: its first glibc was 2.17, so every function that existed then
// carries GLIBC_2.17 as its version before the move.
#define VORNIX_VERSION_BEFORE_MOVE(x86_64_version) "GLIBC_2.17"
