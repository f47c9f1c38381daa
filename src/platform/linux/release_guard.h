// Releases a call's resources on every way out: on return, and when a fault
// that the host turned into a C++ exception unwinds through the call (the
// module is built with unwind tables for every instruction).
#pragma once

namespace vornix {

class ReleaseGuard {
 public:
  using Release = void (*)(void* state);
  ReleaseGuard(Release release, void* state) : release_(release), state_(state) {}
  ReleaseGuard(const ReleaseGuard&) = delete;
  ReleaseGuard& operator=(const ReleaseGuard&) = delete;
  ~ReleaseGuard() { release_(state_); }

 private:
  Release release_;
  void* state_;
};

}  // namespace vornix
