// The built module, loaded the way any host loads it.
#pragma once

#include <string>

#include "VornixDllFun.h"

namespace vornix_info {

struct HostModule {
  void* handle = nullptr;
  int (*get_computer_id)(ComputerIDRecord*, unsigned char) = nullptr;
  int (*get_ip_mac)(uint32_t, unsigned char*) = nullptr;
  int (*get_name_and_mac)(NameAndMACRecord*, int32_t*) = nullptr;
  int (*get_remote_ip_mac)(uint32_t, unsigned char*) = nullptr;
};

// Loads the module from path, or when path is empty the installed one
// (DefaultModule), and resolves the four exports by name. False with a reason.
bool OpenHostModule(const std::string& path, HostModule* module, std::string* error);
void CloseHostModule(HostModule* module);

}  // namespace vornix_info
