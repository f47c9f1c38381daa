// ThreadSanitizer does not see the dynamic loader's own locks, so the
// loader's bookkeeping for two threads loading and unloading a library at
// the same time looks like a race to it. The fake providers are really
// unloaded at every release, which makes the loader do that work on every
// call. Ignore what the loader itself does; everything of ours stays
// checked. (Only read by a -fsanitize=thread build.)
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:ld-linux-x86-64.so.2\n";
}
