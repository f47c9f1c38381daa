// Network namespaces of 1, 8 and 64 veth links for the adapter benchmarks:
// each link up with two IPv4 addresses, its peer up in a second namespace
// so that every link has carrier. Needs root; removed with the object.
#pragma once

#include <map>
#include <memory>

#include "netns.h"

namespace vornix::bench {

inline constexpr int kLinkCounts[] = {1, 8, 64};

class VethNamespaces {
 public:
  // Makes one namespace per count in kLinkCounts; false on failure.
  bool Make();
  // Moves the calling thread into the namespace with count links.
  bool Enter(int count) const;

 private:
  std::map<int, std::unique_ptr<test::Netns>> by_count_;
  std::map<int, std::unique_ptr<test::Netns>> peers_;
};

// The main of an adapter benchmark: makes the namespaces, points *in_use
// at them while the registered benchmarks run, and removes them afterwards.
// Without root it says so and runs nothing. Returns the exit status.
int RunWithVethNamespaces(int argc, char** argv, const char* program,
                          const VethNamespaces** in_use);

}  // namespace vornix::bench
