/*
 * Opens the module with dlopen and fills HostModule with the exports that dlsym finds by name. An
 * empty path selects the file in the tool's own directory; any other path goes to the loader as
 * given.
 */
#include <dlfcn.h>

#include "host_module.h"
#include "tool_directory.h"

namespace vornix_info {
namespace {

constexpr char kModuleFile[] = "libVornixDllFun.so";

std::string ModuleBesideTool() {
  std::string directory = ToolDirectory();
  // The directory must end in a slash, as the name is appended directly. A bare name has no slash,
  // so dlopen searches the loader's paths for it.
  return directory.empty() ? kModuleFile : directory + kModuleFile;
}

template <typename Function>
bool Bind(void* handle, const char* name, Function* out, std::string* error) {
  *out = reinterpret_cast<Function>(dlsym(handle, name));
  if (*out == nullptr) *error = std::string("the module has no export ") + name;
  return *out != nullptr;
}

}  // namespace

bool OpenHostModule(const std::string& path, HostModule* module, std::string* error) {
  std::string file = path.empty() ? ModuleBesideTool() : path;
  // RTLD_NOW makes an unresolved symbol fail here, with a reason, and not later.
  module->handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module->handle == nullptr) {
    *error = "cannot load " + file + ": " + dlerror();
    return false;
  }
  return Bind(module->handle, "GetComputerID", &module->get_computer_id, error) &&
         Bind(module->handle, "GetIPMAC", &module->get_ip_mac, error) &&
         Bind(module->handle, "GetNameAndMAC", &module->get_name_and_mac, error) &&
         Bind(module->handle, "GetReMoteIPMAC", &module->get_remote_ip_mac, error);
}

void CloseHostModule(HostModule* module) {
  if (module->handle != nullptr) dlclose(module->handle);
  *module = HostModule{};
}

}  // namespace vornix_info
