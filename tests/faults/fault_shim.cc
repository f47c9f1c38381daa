// libvornix_fault_shim.so: preloaded into a test host, it stands in for the
// C library's allocation, open, socket, dlopen and iconv_open, and makes
// the nth call of one armed kind fail as the system would when memory or
// descriptors run out. Unarmed, every call goes straight through.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>

#include <atomic>
#include <new>

#include "fault_shim.h"

extern "C" {
// The allocator's own entry points in glibc. Calling them directly keeps the replacements below
// from calling themselves, and spares a dlsym lookup, which might allocate before malloc could
// answer.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// -1 matches no kind, since the kinds start at 0, so nothing is counted or failed until the test
// arms one.
std::atomic<int> armed_kind{-1};
std::atomic<uint64_t> calls{0};
std::atomic<uint64_t> failing_call{0};
std::atomic<void*> fault_site{nullptr};
std::atomic<const char*> refused_name{nullptr};
// What the failed call asked for (a file name, a size), for the test to
// tell one point from another.
char fault_detail[256];
// Blocks handed out and not yet given back, by whoever asked: an exact
// count, where the allocator's own statistics depend on the history of
// the heap (a block shrunk in place keeps its spare bytes).
std::atomic<int64_t> live_blocks{0};

// Null passes through uncounted, so an allocation that really failed leaves the balance as it was.
void* Counted(void* block) {
  if (block != nullptr) live_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

// Freeing null is legal and gives nothing back, so it must not lower the count.
void Release(void* block) {
  if (block == nullptr) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  __libc_free(block);
}

// True when this call of kind is the one to fail; from is its caller.
bool ShouldFail(int kind, void* from) {
  // Calls of other kinds leave the counter alone. fetch_add gives each concurrent call a number of
  // its own, so only one can be the nth: with nth 3, the call that finds 2 in the counter becomes
  // number 3 and fails, and number 4 goes through. Numbers start at 1, so nth 0 matches none. The
  // kind stays armed after the failure, so later calls still count.
  if (armed_kind.load(std::memory_order_relaxed) != kind) return false;
  uint64_t number = calls.fetch_add(1) + 1;
  if (number != failing_call.load()) return false;
  fault_site.store(from);
  fault_detail[0] = '\0';
  return true;
}

// ShouldFail, and the failed call's detail.
bool ShouldFail(int kind, void* from, const char* detail) {
  if (!ShouldFail(kind, from)) return false;
  if (detail != nullptr) {
    // strncpy writes no terminator when the text fills the space, hence the explicit one: a long
    // path is cut to 255 bytes.
    strncpy(fault_detail, detail, sizeof fault_detail - 1);
    fault_detail[sizeof fault_detail - 1] = '\0';
  }
  return true;
}

// RTLD_NEXT skips this library and finds the definition that the call would have reached without
// it. Callers keep the result in a function-local static, so the lookup happens once, on the first
// call that is let through.
template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// open's mode is there only when a file may be created.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int FailOpen() {
  errno = EMFILE;
  return -1;
}

// operator new must answer a non-null pointer even for size 0, so one byte is requested then. The
// caller's address comes in as a parameter because a return address taken here would point into
// the shim.
void* AllocateOrThrow(size_t size, void* from) {
  if (ShouldFail(kVornixFaultAllocation, from)) throw std::bad_alloc();
  void* block = Counted(__libc_malloc(size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The nothrow forms answer null both for the armed failure and for a real one, and neither touches
// the live count.
void* AllocateOrNull(size_t size, void* from) noexcept {
  if (ShouldFail(kVornixFaultAllocation, from)) return nullptr;
  return Counted(__libc_malloc(size == 0 ? 1 : size));
}

// Blocks from __libc_memalign go back through __libc_free like any other, so the aligned deletes
// need no path of their own.
void* AlignedOrThrow(size_t size, std::align_val_t alignment, void* from) {
  if (ShouldFail(kVornixFaultAllocation, from)) throw std::bad_alloc();
  void* block = Counted(__libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void vornix_fault_arm(int kind, uint64_t nth) {
  // Disarm first and set the kind last: a call from another thread that arrives between these
  // stores finds no kind armed, and is not counted against a half-reset state.
  armed_kind.store(-1);
  calls.store(0);
  failing_call.store(nth);
  fault_site.store(nullptr);
  fault_detail[0] = '\0';
  armed_kind.store(kind);
}

// Only the kind is cleared. The count, site and detail stay readable until the next arm, so the
// test can disarm first and ask afterwards.
__attribute__((visibility("default"))) uint64_t vornix_fault_disarm(void) {
  armed_kind.store(-1);
  return calls.load();
}

__attribute__((visibility("default"))) void* vornix_fault_site(void) {
  return fault_site.load();
}

__attribute__((visibility("default"))) const char* vornix_fault_detail(void) {
  return fault_detail;
}

__attribute__((visibility("default"))) int64_t vornix_fault_live_blocks(void) {
  return live_blocks.load();
}

__attribute__((visibility("default"))) void vornix_fault_refuse_dlopen(const char* text) {
  // Only the pointer is kept, so the text must stay alive until it is replaced or set to null.
  refused_name.store(text);
}

void* malloc(size_t size) {
  // The return address is taken in the exported function itself, where level 0 is the code that
  // called malloc.
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return Counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return Counted(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size) {
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  void* moved = __libc_realloc(block, size);
  // realloc(null, n) hands out a block; realloc(block, 0) gives one back.
  if (block == nullptr) Counted(moved);
  // Resizing or moving a block leaves the count unchanged: one block before, one after. A null
  // answer for a nonzero size means failure, with the old block still owned by the caller, so only
  // size 0 counts as a release.
  if (block != nullptr && size == 0 && moved == nullptr) live_blocks.fetch_sub(1);
  return moved;
}

void* reallocarray(void* block, size_t count, size_t size) {
  size_t bytes;
  // An overflowing product is refused before realloc is reached, so it never takes a number in the
  // fault count; other calls are counted once, inside realloc.
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, bytes);
}

void* memalign(size_t alignment, size_t size) {
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  // The error is the return value here, not errno, and the caller's pointer is left as it was on
  // failure.
  if (ShouldFail(kVornixFaultAllocation, __builtin_return_address(0))) return ENOMEM;
  void* got = Counted(__libc_memalign(alignment, size));
  if (got == nullptr) return ENOMEM;
  *block = got;
  return 0;
}

void free(void* block) {
  Release(block);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  return next(directory, path, flags, mode);
}

// The fortified headers of glibc call this form when open has no mode argument and its flags are
// not known at compile time. Without it such opens would escape the count.
int __open_2(const char* path, int flags) {
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(const char*, int)>("__open_2");
  return next(path, flags);
}

int __openat_2(int directory, const char* path, int flags) {
  if (ShouldFail(kVornixFaultOpen, __builtin_return_address(0), path)) return FailOpen();
  static auto next = Next<int (*)(int, const char*, int)>("__openat_2");
  return next(directory, path, flags);
}

int socket(int domain, int type, int protocol) {
  char detail[48];
  // The mask drops SOCK_CLOEXEC and SOCK_NONBLOCK, which share the type argument: an AF_INET
  // stream socket with SOCK_CLOEXEC reads "domain 2 type 1".
  snprintf(detail, sizeof detail, "domain %d type %d", domain, type & 0xF);
  if (ShouldFail(kVornixFaultSocket, __builtin_return_address(0), detail)) {
    errno = EMFILE;
    return -1;
  }
  static auto next = Next<int (*)(int, int, int)>("socket");
  return next(domain, type, protocol);
}

void* dlopen(const char* file, int mode) {
  const char* refused = refused_name.load();
  // Refusal comes before counting, so it works with nothing armed and a refused name does not use
  // up a number. A null file, which asks for the main program, is never refused.
  if (file != nullptr && refused != nullptr && strstr(file, refused) != nullptr) return nullptr;
  if (ShouldFail(kVornixFaultDlopen, __builtin_return_address(0), file)) return nullptr;
  static auto next = Next<void* (*)(const char*, int)>("dlopen");
  return next(file, mode);
}

iconv_t iconv_open(const char* to, const char* from) {
  if (ShouldFail(kVornixFaultIconvOpen, __builtin_return_address(0), from)) {
    errno = EMFILE;
    return reinterpret_cast<iconv_t>(-1);
  }
  static auto next = Next<iconv_t (*)(const char*, const char*)>("iconv_open");
  return next(to, from);
}

}  // extern "C"

// The operators are replaced along with malloc. The C++ library's default operator new calls
// malloc itself, so each failed new would otherwise name that library as its site.
void* operator new(size_t size) {
  return AllocateOrThrow(size, __builtin_return_address(0));
}
void* operator new[](size_t size) {
  return AllocateOrThrow(size, __builtin_return_address(0));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, __builtin_return_address(0));
}
void* operator new(size_t size, std::align_val_t alignment) {
  return AlignedOrThrow(size, alignment, __builtin_return_address(0));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AlignedOrThrow(size, alignment, __builtin_return_address(0));
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
// The size is ignored, since the allocator knows the block's own; the sized forms exist so that
// they reach the same count.
void operator delete(void* block, size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, size_t) noexcept {
  Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  Release(block);
}
