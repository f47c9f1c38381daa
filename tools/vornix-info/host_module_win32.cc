#include <windows.h>

#include "host_module.h"

namespace vornix_info {
namespace {

constexpr char kModuleFile[] = "VornixDllFun.dll";

// The module beside the tool's own executable, by full path, so that no copy
// in the current directory or on PATH is picked.
std::string ModuleBesideTool() {
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  if (length == 0 || length >= sizeof self) return kModuleFile;
  std::string path(self, length);
  return path.substr(0, path.find_last_of("\\/") + 1) + kModuleFile;
}

template <typename Function>
bool Bind(void* handle, const char* name, Function* out, std::string* error) {
  // FARPROC goes through the generic function pointer type first.
  *out = reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(handle), name)));
  if (*out == nullptr) *error = std::string("the module has no export ") + name;
  return *out != nullptr;
}

}  // namespace

bool OpenHostModule(const std::string& path, HostModule* module, std::string* error) {
  std::string file = path.empty() ? ModuleBesideTool() : path;
  module->handle = LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module->handle == nullptr) {
    *error = "cannot load " + file + ": error " + std::to_string(GetLastError());
    return false;
  }
  return Bind(module->handle, "GetComputerID", &module->get_computer_id, error) &&
         Bind(module->handle, "GetIPMAC", &module->get_ip_mac, error) &&
         Bind(module->handle, "GetNameAndMAC", &module->get_name_and_mac, error) &&
         Bind(module->handle, "GetReMoteIPMAC", &module->get_remote_ip_mac, error);
}

void CloseHostModule(HostModule* module) {
  if (module->handle != nullptr) FreeLibrary(static_cast<HMODULE>(module->handle));
  *module = HostModule{};
}

}  // namespace vornix_info
