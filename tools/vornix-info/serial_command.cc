// vornix-info serial: the two storage identity sources, each with where it
// came from, or why it is missing.
#include <cstdio>
#include <string>

#include "commands.h"
#include "disk_finder.h"
#include "file_system.h"
#include "output.h"
#include "platform/os.h"
#include "serial_sources.h"
#include "serial_text.h"
#include "volume_id.h"
#include "vornix/diskserial.h"

namespace vornix_info {
namespace {

struct Finding {
  bool found = false;
  std::string serial;  // the text, or the hex number
  std::string detail;  // where it came from, or why it is missing
  std::string json;    // the extra JSON members
};

const char* ChoiceText(vornix::diskserial::DiskChoice choice) {
  using vornix::diskserial::DiskChoice;
  switch (choice) {
    case DiskChoice::kHoldsRoot:
      return "holds /";
    case DiskChoice::kFirstFixed:
      return "first fixed disk; the disk under / was not found";
    case DiskChoice::kFurtherFixed:
      return "further fixed disk";
  }
  return "";
}

Finding FindDiskSerial() {
  namespace ds = vornix::diskserial;
  ds::SystemFiles files;
  ds::Disk disk;
  Finding finding;
  ds::DeviceNumber root = ds::FilesystemDevice("/").value_or(ds::DeviceNumber{});
  if (!ds::FindDisk(files, root, 0, &disk)) {
    finding.detail = "no disk: none holds / and no fixed disk is listed in " +
                     std::string(files.sysfs) + "/block";
    return finding;
  }
  std::string name(ds::DiskName(disk));
  std::string about = JsonString(name) + ", \"choice\": " + JsonString(ChoiceText(disk.choice));
  ds::DiskSerial serial;
  if (!ds::ReadDiskSerial(files, disk, &serial)) {
    finding.detail = "disk " + name + " (" + ChoiceText(disk.choice) +
                     ") exposes no serial: no serial, device/serial, USB serial, "
                     "device/vpd_pg80 or udev ID_SERIAL_SHORT";
    finding.json = ", \"device\": " + about;
    return finding;
  }
  std::string source(serial.source.view());
  finding.found = true;
  finding.serial = serial.text;  // the text as the provider hands it out
  finding.detail = "disk " + name + " (" + ChoiceText(disk.choice) + "), from " + source;
  finding.json = ", \"device\": " + about + ", \"source\": " + JsonString(source);
  return finding;
}

// The entry's volume serial, as the library reads it: O_PATH, no symlinks
// followed.
bool ReportEntry(const vornix::SearchEntry& entry, Finding* finding) {
  namespace lp = vornix::linux_platform;
  std::string path = std::string("c:\\") + entry.name;
  vornix::FileHandle file = vornix::os::OpenForQuery(nullptr, path.c_str());
  if (file == nullptr) return false;
  lp::VolumeSerialReport report;
  bool found = lp::ReportVolumeSerial(lp::FileDescriptor(file), &report);
  vornix::os::CloseFile(nullptr, file);
  char hex[16], type[16];
  std::snprintf(hex, sizeof hex, "%08X", report.serial);
  std::snprintf(type, sizeof type, "0x%X", report.filesystem_type);
  std::string filesystem = *report.filesystem != '\0' ? report.filesystem : type;
  finding->found = found;
  finding->serial = found ? hex : "";
  finding->detail = "/ is " + filesystem + ": " + report.rule + " (through /" + entry.name + ")";
  finding->json = ", \"filesystem\": " + JsonString(filesystem) +
                  ", \"rule\": " + JsonString(report.rule) +
                  ", \"entry\": " + JsonString(std::string("/") + entry.name);
  return found;
}

Finding FindVolumeSerial() {
  namespace lp = vornix::linux_platform;
  Finding finding;
  vornix::SearchEntry entry;
  vornix::SearchHandle search = vornix::os::FindFirst(nullptr, "c:\\*", &entry);
  if (search == nullptr) {
    finding.detail = "/ cannot be listed";
    return finding;
  }
  finding.detail = "/ holds no file that can be opened";
  for (bool more = true; more; more = vornix::os::FindNext(nullptr, search, &entry)) {
    bool directory = (entry.attributes & vornix::kAttributeDirectory) != 0;
    if (!directory && ReportEntry(entry, &finding)) break;
  }
  vornix::os::CloseSearch(nullptr, search);
  return finding;
}

void PrintText(const char* label, const Finding& finding) {
  std::printf("%-15s%s\n  %s\n", label, finding.found ? finding.serial.c_str() : "none",
              finding.detail.c_str());
}

std::string JsonFinding(const Finding& finding) {
  if (!finding.found) {
    return "{\"serial\": null, \"reason\": " + JsonString(finding.detail) + finding.json + "}";
  }
  return "{\"serial\": " + JsonString(finding.serial) + finding.json + "}";
}

}  // namespace

int RunSerialCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) {
    std::fprintf(stderr, "usage: vornix-info serial [--json]\n");
    return kExitUsage;
  }
  Finding disk = FindDiskSerial();
  Finding volume = FindVolumeSerial();
  if (invocation.json) {
    std::printf("{\"disk\": %s, \"volume\": %s}\n", JsonFinding(disk).c_str(),
                JsonFinding(volume).c_str());
  } else {
    PrintText("disk serial:", disk);
    PrintText("volume serial:", volume);
  }
  return disk.found || volume.found ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
