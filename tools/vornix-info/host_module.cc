/*
 * Turns a loaded module into a HostModule whose four function pointers can be called directly.
 * Loading, symbol lookup and release go through the functions of module_file.h, so nothing here
 * depends on the platform. Opening must succeed before the pointers are used, and closing makes
 * them null again.
 */
#include "host_module.h"

#include "module_file.h"

namespace vornix_info {
namespace {

template <typename Function>
bool Bind(void* handle, const char* name, Function* out, std::string* error) {
  *out = reinterpret_cast<Function>(ResolveExport(handle, name));
  if (*out == nullptr) *error = std::string("the module has no export ") + name;
  return *out != nullptr;
}

}  // namespace

bool OpenHostModule(const std::string& path, HostModule* module, std::string* error) {
  module->handle = LoadModuleFile(path.empty() ? DefaultModule() : path, error);
  if (module->handle == nullptr) return false;
  // The chain stops at the first missing export, so the error names that one.
  return Bind(module->handle, "GetComputerID", &module->get_computer_id, error) &&
         Bind(module->handle, "GetIPMAC", &module->get_ip_mac, error) &&
         Bind(module->handle, "GetNameAndMAC", &module->get_name_and_mac, error) &&
         Bind(module->handle, "GetReMoteIPMAC", &module->get_remote_ip_mac, error);
}

void CloseHostModule(HostModule* module) {
  // A null handle is skipped, so closing twice does no harm.
  if (module->handle != nullptr) ReleaseModuleFile(module->handle);
  *module = HostModule{};
}

}  // namespace vornix_info
