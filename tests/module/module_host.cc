/*
 * Loads the module under test, resolves its exports into function pointers, and asks the dynamic
 * loader or the process's memory map what is loaded.
 */
#include "module_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vornix::testing {
namespace {

// Function is deduced from the Exports field passed as out, so the cast takes that field's
// signature.
template <typename Function>
void ResolveInto(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

LoadedModule::LoadedModule(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    error_ = dlerror();
    return;
  }
  ResolveInto(handle_, "GetComputerID", exports_.GetComputerID);
  ResolveInto(handle_, "GetIPMAC", exports_.GetIPMAC);
  ResolveInto(handle_, "GetNameAndMAC", exports_.GetNameAndMAC);
  ResolveInto(handle_, "GetReMoteIPMAC", exports_.GetReMoteIPMAC);
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool IsLoaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  // A successful RTLD_NOLOAD open takes a reference too; if kept, it would hold the library loaded
  // and spoil later checks.
  dlclose(handle);
  return true;
}

bool IsMapped(const char* base_name) {
  std::ifstream maps("/proc/self/maps");
  // The slash ties the match to a whole base name: "/libx.so" does not match a line ending in
  // "/mylibx.so".
  std::string suffix = std::string("/") + base_name;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

void UseNoDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

}  // namespace vornix::testing
