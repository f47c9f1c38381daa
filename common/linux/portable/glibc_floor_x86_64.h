// x86-64: the versions in glibc_moved_symbols.h are this architecture's
// (GLIBC_2.2.5 is its first version).
#define VORNIX_VERSION_BEFORE_MOVE(x86_64_version) x86_64_version
