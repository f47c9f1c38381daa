/*
 * Fakes of three library functions that answer with scripted data. They take no context argument,
 * so they find script and log through the thread's current FakePlatform, which must exist when
 * they run because the pointer is not checked. Callers get them by name from FakeEntryPoint.
 */
#include "fake_entry_points.h"

#include <algorithm>
#include <cstring>

#include "fake_platform.h"
#include "vornix/diskserial.h"
#include "vornix/iphlpapi.h"

namespace vornix::testing {
namespace {

uint32_t VORNIX_WINAPI FakeGetAdaptersInfo(IP_ADAPTER_INFO* info, uint32_t* size) {
  FakePlatform& fake = *FakePlatform::Current();
  fake.log.calls.push_back(info == nullptr ? "GetAdaptersInfo query" : "GetAdaptersInfo fetch");
  fake.log.adapters_info_sizes.push_back(size != nullptr ? *size : 0);
  fake.log.adapters_info_buffers.push_back(info != nullptr);
  return AnswerAdaptersInfo(fake.script.adapters, info, size);
}

uint32_t VORNIX_WINAPI FakeSendARP(uint32_t destination, uint32_t source, void* mac,
                                   uint32_t* length) {
  FakePlatform& fake = *FakePlatform::Current();
  fake.log.calls.push_back("SendARP");
  const auto* bytes = static_cast<const unsigned char*>(mac);
  // Has to be computed before the copy below overwrites the buffer.
  bool zero = std::all_of(bytes, bytes + 6, [](unsigned char b) { return b == 0; });
  fake.log.arp_calls.push_back({destination, source, *length, zero});
  const ArpScript& arp = fake.script.arp;
  // Up to 8 bytes are written whatever *length says, so a script of 8 bytes needs room for 8 even
  // if the caller passed 6.
  std::copy_n(arp.bytes.begin(), std::min<size_t>(arp.bytes.size(), 8),
              static_cast<unsigned char*>(mac));
  *length = arp.length_out;
  return arp.answer;
}

int32_t VORNIX_DISKSERIAL_CALL FakeGetSerialNumber(int32_t drive, char* buffer) {
  FakePlatform& fake = *FakePlatform::Current();
  fake.log.calls.push_back("GetSerialNumber");
  fake.log.serial_drives.push_back(drive);
  bool zero =
      std::all_of(buffer, buffer + VORNIX_SERIAL_BUFFER_SIZE, [](char c) { return c == 0; });
  // One buffer that is not zeroed turns the flag off for the rest of the log.
  fake.log.serial_buffer_zeroed = fake.log.serial_buffer_zeroed && zero;
  const SerialScript& serial = fake.script.serial;
  // No NUL is added: a text of 3 characters changes 3 bytes, and the zeros the caller put there
  // end the string.
  std::copy_n(serial.text.begin(), std::min<size_t>(serial.text.size(), VORNIX_SERIAL_BUFFER_SIZE),
              buffer);
  return serial.answer;
}

}  // namespace

EntryPoint FakeEntryPoint(const std::string& name) {
  if (name == "GetAdaptersInfo") return reinterpret_cast<EntryPoint>(&FakeGetAdaptersInfo);
  if (name == "SendARP") return reinterpret_cast<EntryPoint>(&FakeSendARP);
  if (name == "GetSerialNumber") return reinterpret_cast<EntryPoint>(&FakeGetSerialNumber);
  return nullptr;
}

}  // namespace vornix::testing
