// The four exports as the fault test calls them, from memory filled with
// a known pattern, and their answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "module_host.h"

namespace vornix::testing {

enum class Export { kGetComputerID, kGetIPMAC, kGetNameAndMAC, kGetReMoteIPMAC };

const char* ExportName(Export which);

// One call's result and the caller's memory after it.
struct Answer {
  int result = 0;
  int32_t count = 0;  // GetNameAndMAC's count
  unsigned char bytes[2 * sizeof(NameAndMACRecord)] = {};
  size_t size = 0;  // how many of bytes are the output
};

bool operator==(const Answer& a, const Answer& b);

// Calls which once. GetReMoteIPMAC asks for peer (network order).
Answer CallExport(const Exports& exports, Export which, uint32_t peer);

// What the test knows of the machine it built.
struct References {
  Answer normal;                          // the export's answer without a fault, and its messages
  std::vector<std::string> normal_lines;  // (one, on a machine whose disk gives no serial)
  Answer without_disk;                    // GetComputerID with libdiskserial.so missing
  unsigned char host_mac[6];              // the one Ethernet link of the host side
  unsigned char peer_mac[6];              // the peer's link
};

// The answer of a call of which that failed: the caller's memory as it
// was (GetNameAndMAC: 1, with count 0 and no record).
Answer FailureAnswer(Export which);

// A printable form of answer.
std::string Describe(const Answer& answer);

}  // namespace vornix::testing
