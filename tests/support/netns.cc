#include "netns.h"

#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vornix::test {

bool CanCreateNamespaces() {
  return geteuid() == 0 && Sh("command -v ip >/dev/null 2>&1") == 0;
}

int Sh(const std::string& command) {
  int status = std::system(command.c_str());
  // -1 stands for a shell that could not be started or was ended by a signal, so it cannot be
  // confused with an exit status of 0 to 255.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ShOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
  pclose(pipe);
  return out;
}

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  // Stem "arprec", pid 1234567 and counter 3 give "arprec34567x3". The longest result is 6 + 5 + 1
  // + 2 = 14 characters.
  std::string name = stem.substr(0, 6) + std::to_string(getpid() % 100000) + "x" +
                     std::to_string(counter.fetch_add(1) % 100);
  return name.substr(0, 15);
}

Netns::Netns(const std::string& stem) : name_(UniqueName(stem)) {
  ok_ = Sh("ip netns add " + name_) == 0 && Exec("ip link set lo up") == 0;
}

Netns::~Netns() {
  Sh("ip netns del " + name_ + " 2>/dev/null");
}

int Netns::Exec(const std::string& command) const {
  // command stands between single quotes, so it must not contain one itself.
  return Sh("ip netns exec " + name_ + " sh -c '" + command + "'");
}

std::string Netns::ExecOutput(const std::string& command) const {
  return ShOutput("ip netns exec " + name_ + " sh -c '" + command + "'");
}

bool Netns::EnterHere() const {
  int fd = open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

void Netns::Enter() const {
  if (!EnterHere()) std::abort();  // never run f outside
}

// The kernel turns a link's carrier on a little after "up", from a work
// queue that a busy machine delays; until then the link's queue drops what
// is sent, so a test that counts packets or waits for an answer must not
// begin before. Waits up to 5 s.
static bool WaitUntilRunning(const Netns& ns, const std::string& ifname) {
  // 100 tries 0.05 s apart make the 5 s. ip netns exec mounts a sysfs of the namespace, so the
  // path shows its links and not the host's.
  return ns.Exec("for i in $(seq 100); do [ \"$(cat /sys/class/net/" + ifname +
                 "/operstate)\" = up ] && exit 0; sleep 0.05; done; exit 1") == 0;
}

bool ConnectVeth(const Netns& a, const std::string& ifname_a, const std::string& mac_a,
                 const std::string& cidr_a, const Netns& b, const std::string& ifname_b,
                 const std::string& mac_b, const std::string& cidr_b) {
  // The pair is first made in the caller's own namespace, where the wanted names may be taken, so
  // each end gets its final name only after it has moved.
  std::string temp_a = UniqueName("va"), temp_b = UniqueName("vb");
  if (Sh("ip link add " + temp_a + " type veth peer name " + temp_b) != 0) return false;
  bool ok = Sh("ip link set " + temp_a + " netns " + a.name()) == 0 &&
            Sh("ip link set " + temp_b + " netns " + b.name()) == 0 &&
            a.Exec("ip link set " + temp_a + " name " + ifname_a + " address " + mac_a) == 0 &&
            b.Exec("ip link set " + temp_b + " name " + ifname_b + " address " + mac_b) == 0 &&
            (cidr_a.empty() || a.Exec("ip addr add " + cidr_a + " dev " + ifname_a) == 0) &&
            (cidr_b.empty() || b.Exec("ip addr add " + cidr_b + " dev " + ifname_b) == 0) &&
            a.Exec("ip link set " + ifname_a + " up") == 0 &&
            b.Exec("ip link set " + ifname_b + " up") == 0;
  // A veth end has carrier only while its peer is up too, so both are brought up before either is
  // waited for.
  return ok && WaitUntilRunning(a, ifname_a) && WaitUntilRunning(b, ifname_b);
}

}  // namespace vornix::test
