// What the module tests need of a host: the real libVornixDllFun.so loaded
// by name and its exports resolved by name, and ways to see what is loaded
// and what was written to standard error.
#pragma once

#include <cstdint>
#include <string>

#include "VornixDllFun.h"
#include "stderr_capture.h"

namespace vornix::testing {

struct Exports {
  int (*GetComputerID)(ComputerIDRecord*, unsigned char) = nullptr;
  int (*GetIPMAC)(uint32_t, unsigned char*) = nullptr;
  int (*GetNameAndMAC)(NameAndMACRecord*, int32_t*) = nullptr;
  int (*GetReMoteIPMAC)(uint32_t, unsigned char*) = nullptr;
};

// The module, loaded with dlopen by name (or by path when name holds a
// "/"), released when this dies.
class LoadedModule {
 public:
  explicit LoadedModule(const char* name = "libVornixDllFun.so");
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool ok() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }
  // Every export resolved by name; a missing one stays null.
  const Exports& exports() const { return exports_; }

 private:
  void* handle_;
  std::string error_;
  Exports exports_;
};

// Whether a library of this name is loaded in the process now (dlopen with
// RTLD_NOLOAD, the reference it takes given back at once).
bool IsLoaded(const char* name);

// Whether any mapping in /proc/self/maps is of a file with this base name.
bool IsMapped(const char* base_name);

// The display variables removed, so messages go to standard error.
void UseNoDisplay();

}  // namespace vornix::testing
