// A fake libiphlpapi.so: GetAdaptersInfo answers the scenario named by
// VORNIX_FAKE_SCENARIO; SendARP answers 02-A0 followed by the destination's
// four bytes, or 67 for a destination whose first octet is 0. Built without
// -z nodelete, so the module's release really unloads it and a test can see
// with RTLD_NOLOAD whether a reference is left.
//
// Built with VORNIX_FAKE_PLANTED, it is the library planted in the current
// directory: every answer of it is marked with BA D0 and must never reach a
// host.
#include <cstdlib>
#include <cstring>

#include "fake_scenarios.h"
#include "vornix/iphlpapi.h"

using vornix::testing::AdaptersInfoScript;
using vornix::testing::Scenario;

extern "C" uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* info, uint32_t* size) {
#ifdef VORNIX_FAKE_PLANTED
  Scenario scenario = vornix::testing::ScenarioNamed("planted");
#else
  Scenario scenario =
      vornix::testing::ScenarioNamed(std::getenv(vornix::testing::kScenarioVariable));
#endif
  AdaptersInfoScript script;
  script.adapters = std::move(scenario.adapters);
  script.size_query_answer = scenario.size_query_answer;
  return vornix::testing::AnswerAdaptersInfo(script, info, size);
}

extern "C" uint32_t SendARP(uint32_t destination, uint32_t, void* mac, uint32_t* length) {
#ifdef VORNIX_FAKE_PLANTED
  (void)destination;
  const unsigned char answer[6] = {0xBA, 0xD0, 0xBA, 0xD0, 0xBA, 0xD0};
#else
  if ((destination & 0xFF) == 0) {
    *length = 0;
    return VORNIX_ERROR_BAD_NET_NAME;
  }
  unsigned char answer[6] = {0x02, 0xA0};
  std::memcpy(answer + 2, &destination, 4);
#endif
  std::memcpy(mac, answer, 6);
  *length = 6;
  return VORNIX_NO_ERROR;
}
