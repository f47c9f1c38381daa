// Releases a call's resources on every way out: on return, and when a
// hardware fault raised inside the call travels on to the host.
//
// 32-bit Windows dispatches faults through the chain of registration records
// that starts at fs:[0]. The guard links its own record on construction; when
// the host's handler unwinds the stack past it (RtlUnwind), the system calls
// our handler with an unwinding flag and the resources are released then.
// The handler never catches anything: it always answers "continue search",
// so the fault reaches the host unchanged. On a normal exit the destructor
// unlinks the record and releases. Either way the release runs once.
//
// The fs:[0] accesses are volatile asm with a "memory" clobber, so the
// optimiser neither drops them nor moves the guarded code across them.
#pragma once

#if defined(__x86_64__)
#include "release_guard_x64.h"
#else

#include <cstdint>

namespace vornix {

class ReleaseGuard {
 public:
  using Release = void (*)(void* state);

  ReleaseGuard(Release release, void* state) : frame_{nullptr, &Handle, release, state, false} {
    Frame* previous;
    asm volatile("movl %%fs:0, %0" : "=r"(previous) : : "memory");
    frame_.previous = previous;
    asm volatile("movl %0, %%fs:0" : : "r"(&frame_) : "memory");
  }
  ReleaseGuard(const ReleaseGuard&) = delete;
  ReleaseGuard& operator=(const ReleaseGuard&) = delete;
  ~ReleaseGuard() {
    asm volatile("movl %0, %%fs:0" : : "r"(frame_.previous) : "memory");
    ReleaseOnce(frame_);
  }

 private:
  // What the system passes first to a handler: the exception record, whose
  // second field holds the flags.
  struct ExceptionHead {
    uint32_t code;
    uint32_t flags;
  };
  static constexpr uint32_t kUnwinding = 0x2;   // EXCEPTION_UNWINDING
  static constexpr uint32_t kExitUnwind = 0x4;  // EXCEPTION_EXIT_UNWIND
  static constexpr int kContinueSearch = 1;     // ExceptionContinueSearch

  using Handler = int(__attribute__((cdecl)) *)(ExceptionHead*, void*, void*, void*);

  // The registration record comes first (previous, handler), so the frame
  // the system hands to the handler is the whole Frame.
  struct Frame {
    Frame* previous;
    Handler handler;
    Release release;
    void* state;
    bool released;
  };

  static void ReleaseOnce(Frame& frame) {
    if (frame.released) return;
    frame.released = true;
    frame.release(frame.state);
  }

  static int __attribute__((cdecl))
  Handle(ExceptionHead* exception, void* establisher, void*, void*) {
    if ((exception->flags & (kUnwinding | kExitUnwind)) != 0) {
      ReleaseOnce(*static_cast<Frame*>(establisher));
    }
    return kContinueSearch;
  }

  Frame frame_;
};

}  // namespace vornix

#endif  // __x86_64__
