// A program linked as vornix-info is, in the portable form (its own start
// routine, the C++ runtime linked in): before main its static constructor
// has run once; main gets its arguments and the environment, on a stack
// aligned as the ABI says; an exception thrown and caught inside works; a
// static destructor runs at exit; and main's status is the process's.
// Plain main, no test framework: that would bring the C++ library.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

extern char** environ;

namespace {

int constructions = 0;

struct Counted {
  Counted() { ++constructions; }
  ~Counted() { std::puts("static destructor ran"); }
};
Counted counted;

bool Check(bool ok, const char* what) {
  if (!ok) std::printf("FAIL: %s\n", what);
  return ok;
}

bool AllocationFailureIsCaught() {
  try {
    std::vector<char> huge;
    huge.reserve(SIZE_MAX / 2);
  } catch (const std::bad_alloc&) {
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  alignas(16) char aligned[16] = {};
  const char* probe = std::getenv("VORNIX_PROBE");
  bool ok = Check(constructions == 1, "the static constructor ran once before main");
  ok &= Check(argc == 3 && std::strcmp(argv[1], "first") == 0 &&
                  std::strcmp(argv[2], "second arg") == 0 && argv[3] == nullptr,
              "main got its arguments");
  ok &= Check(envp == environ && probe != nullptr && std::strcmp(probe, "here") == 0,
              "main got the environment");
  ok &= Check(reinterpret_cast<uintptr_t>(aligned) % 16 == 0, "the stack is 16-byte aligned");
  ok &= Check(AllocationFailureIsCaught(), "std::bad_alloc thrown and caught inside");
  if (!ok) return 3;
  std::puts("ok: the portable program started as a program should");
  return 0;
}
