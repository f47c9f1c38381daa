// A C++ host of VornixDllFun: the local MAC of the first Ethernet adapter
// and the identity, through the imported target's header and library.
#include <VornixDllFun.h>

#include <cstdio>

int main() {
  unsigned char mac[8] = {};
  if (GetIPMAC(0, mac) == 1) {
    std::printf("first Ethernet adapter: %02x-%02x-%02x-%02x-%02x-%02x\n", mac[0], mac[1], mac[2],
                mac[3], mac[4], mac[5]);
  } else {
    std::printf("no Ethernet adapter\n");
  }
  ComputerIDRecord id{};
  GetComputerID(&id, 42);
  std::printf("identity tag: %u\n", id.tag);
  return id.tag == 42 ? 0 : 1;
}
