#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "host_module.h"

namespace vornix_info {
namespace {

constexpr char kModuleFile[] = "libVornixDllFun.so";

std::string ModuleBesideTool() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return kModuleFile;
  std::string path(self, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + kModuleFile;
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
