#include "link_churn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vornix::test {
namespace {

// The churning links are in a group of their own, so that one command
// deletes them all: deleting links one by one waits for the kernel's
// grace periods each time, some fifty times slower.
constexpr char kChurnGroup[] = "7";

// veth, as dummy links are not in every kernel; the peer stays down, in
// peers when that is given.
std::string AddLinkLines(const std::string& stem, int count, int octet, const char* group,
                         const std::string& peers) {
  std::string lines;
  std::string where = peers.empty() ? "" : " netns " + peers;
  for (int i = 0; i < count; ++i) {
    std::string name = stem + std::to_string(i), peer = stem + "p" + std::to_string(i);
    lines += "link add " + name + " group " + group + " type veth peer name " + peer + where +
             " group " + group + "\nlink set " + name + " up\naddress add 10." +
             std::to_string(octet) + "." + std::to_string(i / 250) + "." +
             std::to_string(1 + i % 250) + "/16 dev " + name + "\n";
  }
  return lines;
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  bool ok = std::fputs(text.c_str(), out) >= 0;
  return std::fclose(out) == 0 && ok;
}

std::string BatchFile(const Netns& netns, const std::string& stem) {
  return "/tmp/" + netns.name() + "-" + stem + ".batch";
}

}  // namespace

bool AddLinks(const Netns& netns, const std::string& stem, int count, int octet,
              const std::string& peers) {
  std::string file = BatchFile(netns, stem);
  bool ok = WriteFile(file, AddLinkLines(stem, count, octet, "0", peers)) &&
            Sh("ip -n " + netns.name() + " -batch " + file) == 0;
  std::remove(file.c_str());
  return ok;
}

LinkChurn::LinkChurn(const Netns& netns, const std::string& stem, int count, int octet,
                     const std::string& peers)
    : file_(BatchFile(netns, stem)) {
  // Several rounds a run, so that starting ip is a small part of the time.
  constexpr int kRounds = 8;
  std::string batch;
  for (int i = 0; i < kRounds; ++i) {
    batch += AddLinkLines(stem, count, octet, kChurnGroup, peers);
    batch += std::string("link del group ") + kChurnGroup + "\n";
  }
  if (!WriteFile(file_, batch)) return;
  long per_run = 4L * count * kRounds;
  thread_ = std::thread([this, name = netns.name(), per_run] {
    std::string argv_text[] = {"ip", "-n", name, "-force", "-batch", file_};
    char* argv[] = {argv_text[0].data(),
                    argv_text[1].data(),
                    argv_text[2].data(),
                    argv_text[3].data(),
                    argv_text[4].data(),
                    argv_text[5].data(),
                    nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    while (!stop_.load()) {
      pid_t pid = 0;
      if (posix_spawnp(&pid, "ip", &quiet, nullptr, argv, environ) != 0) break;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = pid;
      }
      int status = 0;
      waitpid(pid, &status, 0);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = 0;
      }
      if (WIFEXITED(status)) changes_ += per_run;
    }
    posix_spawn_file_actions_destroy(&quiet);
  });
}

LinkChurn::~LinkChurn() {
  stop_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_ != 0) kill(running_, SIGTERM);  // the ip run this object started
  }
  if (thread_.joinable()) thread_.join();
  std::remove(file_.c_str());
}

}  // namespace vornix::test
