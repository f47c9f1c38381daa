// The C++ runtime linked into a shipped file keeps an emergency pool, so
// that std::bad_alloc can still be thrown when memory has run out. It takes
// the pool from the heap as the file is loaded, and never gives it back:
// libstdc++.so holds one pool for the life of the process, but a module
// that a host loads and unloads again would leave one behind each time.
// This gives it back as the module is unloaded, when none of the module's
// code runs any more.
//
// Only for a file that is unloaded: the providers stay once loaded
// (-z nodelete), and a program ends with its process.
namespace __gnu_cxx {
void __freeres();  // libsupc++: frees the emergency pool
}  // namespace __gnu_cxx

namespace {

__attribute__((destructor)) void ReleaseExceptionPool() {
  __gnu_cxx::__freeres();
}

}  // namespace
