// Network namespaces that a test creates and removes itself.
//
// Traffic in tests stays inside namespaces made here (or on loopback). Run()
// enters a namespace on a fresh thread, so sockets opened inside f belong to
// it; note that /sys/class/net still shows the test process's own view.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace vornix::test {

// True when this process can create namespaces (root, iproute2 present).
bool CanCreateNamespaces();

// Runs a command line through /bin/sh; returns its exit status. Only for
// fixed commands built by the tests themselves.
int Sh(const std::string& command);

// Runs a command and returns what it printed on standard output.
std::string ShOutput(const std::string& command);

// A name unique to this process and call, short enough for an interface
// (at most 15 characters): stem (at most 6) + pid + counter.
std::string UniqueName(const std::string& stem);

class Netns {
 public:
  // Creates the namespace (ip netns add) and brings its loopback up.
  explicit Netns(const std::string& stem);
  ~Netns();
  Netns(const Netns&) = delete;
  Netns& operator=(const Netns&) = delete;

  const std::string& name() const { return name_; }
  bool ok() const { return ok_; }

  // Runs command inside the namespace (ip netns exec); returns its status.
  int Exec(const std::string& command) const;
  std::string ExecOutput(const std::string& command) const;

  // Moves the calling thread into the namespace; false when it cannot.
  bool EnterHere() const;

  // Runs f on a thread that has entered the namespace; returns f's result.
  template <typename F>
  auto Run(F f) const -> std::invoke_result_t<F> {
    using Result = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<Result>) {
      std::thread worker([&] {
        Enter();
        f();
      });
      worker.join();
    } else {
      Result result{};
      std::thread worker([&] {
        Enter();
        result = f();
      });
      worker.join();
      return result;
    }
  }

 private:
  void Enter() const;
  std::string name_;
  bool ok_ = false;
};

// Joins a and b with a veth pair: ifname_a in a with mac_a and cidr_a
// ("10.0.0.1/24"), ifname_b in b likewise; both links up and running (carrier
// on) before it returns. Returns success.
bool ConnectVeth(const Netns& a, const std::string& ifname_a, const std::string& mac_a,
                 const std::string& cidr_a, const Netns& b, const std::string& ifname_b,
                 const std::string& mac_b, const std::string& cidr_b);

}  // namespace vornix::test
