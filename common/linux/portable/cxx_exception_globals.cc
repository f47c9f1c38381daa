// Where the C++ runtime keeps each thread's exception state: the exceptions
// being handled and the count of those thrown and not yet caught, as the
// Itanium C++ ABI lays them out (__cxa_eh_globals, section 2.2.2). Linked
// into every shipped file in place of libsupc++'s own copy, which keeps
// them in general-dynamic thread-local storage: in a library loaded by
// dlopen that is a block the C library takes from the heap, in each
// thread, the first time the thread throws or catches, and keeps until the
// thread ends; and it asks the dynamic linker for __tls_get_addr.
// Initial-exec storage sits in the thread's static block instead: no heap,
// nothing of the dynamic linker. It takes sixteen bytes of the space the C
// library keeps in every thread for libraries loaded later.
//
// Defined here from the ABI alone (not through <cxxabi.h>, whose
// declarations would make them visible outside the file): hidden, so that
// each file keeps its own.

namespace {

struct ExceptionGlobals {
  void* caught_exceptions;  // __cxa_exception*, the innermost first
  unsigned int uncaught_exceptions;
};

__thread ExceptionGlobals thread_globals __attribute__((tls_model("initial-exec")));

}  // namespace

extern "C" __attribute__((visibility("hidden"))) ExceptionGlobals* __cxa_get_globals() noexcept {
  return &thread_globals;
}

extern "C" __attribute__((visibility("hidden"))) ExceptionGlobals*
__cxa_get_globals_fast() noexcept {
  return &thread_globals;
}
