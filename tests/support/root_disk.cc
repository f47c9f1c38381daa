/*
 * Finds the single disk beneath "/" by asking findmnt for the mounted device and lsblk for what
 * lies under it. The text helpers give "" for whatever is missing, so gaps show up as empty
 * fields. The serial comes from lsblk first and from sysfs only when that is empty.
 */
#include "root_disk.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace vornix::testing {
namespace {

// What command prints, or "" when it cannot be run.
std::string Output(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[512];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, got);
  pclose(pipe);
  return text;
}

std::string Trimmed(const std::string& raw) {
  size_t begin = raw.find_first_not_of(" \t\n\r");
  if (begin == std::string::npos) return "";
  return raw.substr(begin, raw.find_last_not_of(" \t\n\r") - begin + 1);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return Trimmed(text.str());
}

// The value of KEY="..." in one line of lsblk -P.
std::string PairValue(const std::string& line, const std::string& key) {
  size_t at = line.find(key + "=\"");
  if (at == std::string::npos) return "";
  // Skips the key and the two characters =" after it: for NAME="/dev/vda" the value starts at 0 +
  // 4 + 2 = 6.
  at += key.size() + 2;
  return line.substr(at, line.find('"', at) - at);
}

}  // namespace

std::optional<RootDisk> FindRootDisk() {
  // -v leaves out the subvolume that findmnt otherwise appends, as in /dev/sda2[/@], which lsblk
  // would not know as a device.
  std::string source = Trimmed(Output("findmnt -nvo SOURCE /"));
  if (source.rfind("/dev/", 0) != 0) return std::nullopt;
  // The device and every device under it, down to the disks.
  std::istringstream lines(Output("lsblk -nspPo NAME,TYPE,SERIAL '" + source + "'"));
  std::vector<RootDisk> disks;
  for (std::string line; std::getline(lines, line);) {
    if (PairValue(line, "TYPE") != "disk") continue;
    std::string name = PairValue(line, "NAME");
    disks.push_back({name.substr(name.rfind('/') + 1), Trimmed(PairValue(line, "SERIAL")), ""});
  }
  // A root over two mirrored disks lists both and has no single answer; a source with no disk
  // under it lists none.
  if (disks.size() != 1) return std::nullopt;
  RootDisk disk = disks.front();
  std::string sysfs = "/sys/block/" + disk.name;
  for (const char* file : {"/serial", "/device/serial"}) {
    if (disk.serial.empty()) disk.serial = FileText(sysfs + file);
  }
  for (const char* file : {"/serial", "/device/serial", "/device/vpd_pg80"}) {
    // The first readable file wins, even if the serial above came from another source.
    if (disk.serial_file.empty() && access((sysfs + file).c_str(), R_OK) == 0) {
      disk.serial_file = sysfs + file;
    }
  }
  return disk;
}

}  // namespace vornix::testing
