// Helpers for tables of adapter-list cases: a parameterised fixture whose
// fake platform lists the case's adapters, the name each case is shown
// under, and small edits of an adapter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"

namespace vornix::testing {

// Each test gets a fake platform whose GetAdaptersInfo lists
// GetParam().adapters.
template <typename Case>
class AdapterCaseTest : public ::testing::TestWithParam<Case> {
 protected:
  AdapterCaseTest() { fake_.script.adapters.adapters = this->GetParam().adapters; }

  FakePlatform fake_;
};

// Names each instantiated case after its name field.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// adapter reporting length as its AddressLength, whatever its mac holds.
inline FakeAdapter WithAddressLength(FakeAdapter adapter, uint32_t length) {
  adapter.address_length = length;
  return adapter;
}

// adapter with these hardware address bytes.
inline FakeAdapter WithMac(FakeAdapter adapter, std::vector<uint8_t> mac) {
  adapter.mac = std::move(mac);
  return adapter;
}

}  // namespace vornix::testing
