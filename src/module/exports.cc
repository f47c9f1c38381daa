// The four plain exports: each binds the host platform and runs the core.
#include "VornixDllFun.h"
#include "identity/computer_id.h"
#include "net/adapter_listing.h"
#include "net/local_mac.h"
#include "net/remote_mac.h"

extern "C" {

int VORNIX_CDECL GetComputerID(ComputerIDRecord* id, unsigned char tag) {
  return vornix::GetComputerID(vornix::HostPlatform(), id, tag);
}

int VORNIX_CDECL GetIPMAC(uint32_t address, unsigned char* mac) {
  return vornix::GetIPMAC(vornix::HostPlatform(), address, mac);
}

int VORNIX_CDECL GetNameAndMAC(NameAndMACRecord* records, int32_t* count) {
  return vornix::GetNameAndMAC(vornix::HostPlatform(), records, count);
}

int VORNIX_CDECL GetReMoteIPMAC(uint32_t address, unsigned char* mac) {
  return vornix::GetReMoteIPMAC(vornix::HostPlatform(), address, mac);
}

}  // extern "C"
