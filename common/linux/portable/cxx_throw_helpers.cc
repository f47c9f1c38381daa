// The out-of-line helpers that the C++ library's headers call when a
// container, a string or a lock cannot go on. They live in libstdc++.so,
// which the shipped files do not link (cmake/portable.cmake): libsupc++,
// linked in statically, has the exception machinery and std::bad_alloc, but
// none of these and none of the exception types they throw.
//
// Only the helpers that shipped code reaches are defined; a new one shows
// up as an undefined symbol when a shipped file is linked.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

namespace std {

// Memory that cannot be had, or a size past what a container can hold (a
// request no allocator could meet): std::bad_alloc, which every export and
// provider turns into its out-of-memory answer at its C boundary.
void __throw_bad_alloc() {
  throw bad_alloc();
}
void __throw_bad_array_new_length() {
  throw bad_alloc();
}
void __throw_length_error(const char*) {
  throw bad_alloc();
}

// The rest report a fault in the program itself, which shipped code rules
// out before each call, so none is ever reached; should one be, the
// process stops at the fault rather than carry on with broken state:
// - a position past the end (out_of_range): substrings are taken only at
//   positions just found in the same text, or at 0;
// - a string from a null pointer with a length (logic_error): strings are
//   made only from literals, buffers and views of them;
// - a failed lock or unlock (system_error): a default std::mutex fails only
//   when its memory is corrupt;
// - an empty std::function called (bad_function_call): every function the
//   code stores is set when it is made.
// Throwing is not possible here anyway: those types live in libstdc++.so.
void __throw_out_of_range(const char*) {
  abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
  abort();
}
void __throw_logic_error(const char*) {
  abort();
}
void __throw_system_error(int) {
  abort();
}
void __throw_bad_function_call() {
  abort();
}

}  // namespace std
