// A Platform for the core's unit tests: it answers from a script and logs
// every call in order.
//
// The entry points of the fake libraries (GetAdaptersInfo, SendARP,
// GetSerialNumber) are plain function pointers without a context, as the
// real ones are. They reach their script through FakePlatform::Current(),
// a thread-local pointer that each FakePlatform sets for its lifetime on
// the thread that constructs it (and restores when it dies). So every test,
// and every thread of a test that makes its own FakePlatform, gets its own
// script and log.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_adapter_list.h"
#include "platform/platform.h"

namespace vornix::testing {

struct ShownMessage {
  std::string text;
  std::string caption;
  unsigned style;
  bool operator==(const ShownMessage&) const = default;
};

struct FakeLibrary {
  std::set<std::string> entry_points;
  int open = 0;  // loads not yet released
};

// What GetSerialNumber does: writes text's bytes (at most 50, so a text
// of 50 characters leaves no NUL) and answers answer.
struct SerialScript {
  int32_t answer = 1;
  std::string text;
};

// What SendARP does: writes bytes into the result buffer, sets the length
// to length_out and answers answer.
struct ArpScript {
  uint32_t answer = VORNIX_NO_ERROR;
  std::vector<uint8_t> bytes;
  uint32_t length_out = 6;
};

struct ArpCall {
  uint32_t destination;
  uint32_t source;
  uint32_t length_in;
  bool first_six_zero;  // the result buffer's first 6 bytes were 0 on entry
};

// One entry of the root directory of drive C:.
struct FakeFile {
  std::string name;
  uint32_t attributes = 0x80;  // kAttributeDirectory for a directory
  bool opens = true;
  std::optional<uint32_t> serial;  // none: the information cannot be read
};

struct Script {
  // Libraries that can be loaded, by file name, with their entry points.
  std::map<std::string, FakeLibrary> libraries = {
      {"iphlpapi.dll", {{"GetAdaptersInfo", "SendARP"}}},
      {"diskserial.dll", {{"GetSerialNumber"}}},
  };
  AdaptersInfoScript adapters;
  SerialScript serial;
  ArpScript arp;
  bool root_listable = true;
  std::vector<FakeFile> root;
  int failing_allocation = 0;  // the Nth allocation (from 1) fails; 0: none
};

struct Log {
  std::vector<std::string> calls;  // every platform call, in order
  std::vector<ShownMessage> messages;
  std::vector<std::string> loaded;    // successful loads, by file name
  std::vector<std::string> released;  // releases, by file name
  std::vector<uint32_t> allocations;  // sizes asked for, failed ones too
  int frees = 0;
  std::vector<uint32_t> adapters_info_sizes;  // *size on entry, per call
  std::vector<bool> adapters_info_buffers;    // a buffer was passed, per call
  std::vector<ArpCall> arp_calls;
  std::vector<int32_t> serial_drives;
  bool serial_buffer_zeroed = true;  // every GetSerialNumber got 50 zero bytes
  std::vector<std::string> search_patterns;
  std::vector<std::string> opened;  // paths asked to open, failed ones too
  std::vector<std::string> faults;  // misuse: unknown handles, double frees
};

class FakePlatform {
 public:
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  const Platform& platform() const { return platform_; }
  // The fake of this thread, or null.
  static FakePlatform* Current();

  // Everything taken has been given back: libraries, memory, files, search.
  bool AllReleased() const;
  int open_files() const { return open_files_; }
  int open_searches() const { return open_searches_; }
  size_t live_allocations() const { return live_.size(); }

  Script script;
  Log log;

 private:
  struct Search {
    size_t next = 0;
  };
  friend struct FakeCalls;

  Platform platform_;
  FakePlatform* previous_;
  std::set<void*> live_;
  int open_files_ = 0;
  int open_searches_ = 0;
};

}  // namespace vornix::testing
