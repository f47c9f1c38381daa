// Links that come and go in a namespace, as on a container host: in the
// background, ip -batch adds links (veth, up, with an address each), then
// deletes them, as fast as it can (some 2,500 changes a second), until the
// object goes.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "netns.h"

namespace vornix::test {

// Adds count links <stem>0 ... <stem>(count-1), up and each with an
// address from 10.<octet>.0.0/16, in netns, in one ip -batch run; their veth
// peers stay down, in netns or in the namespace named peers. True on
// success.
bool AddLinks(const Netns& netns, const std::string& stem, int count, int octet,
              const std::string& peers = "");

class LinkChurn {
 public:
  // Links named <stem>0 ... <stem>(count-1), addresses from 10.<octet>.0.0/16.
  // Peers as for AddLinks.
  LinkChurn(const Netns& netns, const std::string& stem, int count, int octet,
            const std::string& peers = "");
  ~LinkChurn();
  LinkChurn(const LinkChurn&) = delete;
  LinkChurn& operator=(const LinkChurn&) = delete;

  // Link changes made by the runs of ip that ended so far (each add, up,
  // address and delete is one).
  long changes() const { return changes_.load(); }

 private:
  std::string file_;
  std::atomic<bool> stop_{false};
  std::atomic<long> changes_{0};
  std::mutex mutex_;
  pid_t running_ = 0;  // the ip run in progress, under mutex_
  std::thread thread_;
};

}  // namespace vornix::test
