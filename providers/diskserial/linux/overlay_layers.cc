#include "overlay_layers.h"

#include <fcntl.h>

#include "common/line_reader.h"
#include "common/mount_table.h"
#include "common/owned_fd.h"
#include "disk_finder.h"
#include "mount_source.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

using linux_platform::LineReader;
using linux_platform::MountEntry;
using linux_platform::OwnedFd;

// One option's value unescaped (the table's \ooo escapes) into *layers;
// nothing for an empty one, one too long, or one holding a NUL (raw or
// escaped), which no path holds.
void AddLayer(std::string_view escaped, std::vector<std::string>* layers) {
  char text[SysPath::kCapacity];
  if (escaped.empty() || escaped.find('\0') != std::string_view::npos ||
      escaped.find("\\000") != std::string_view::npos ||
      !linux_platform::UnescapeMountField(escaped, text, sizeof text)) {
    return;
  }
  layers->emplace_back(text);
}

// "A:B::C" into its layers; "\:" is a colon inside a name.
void AddLowerLayers(std::string_view list, std::vector<std::string>* layers) {
  std::string piece;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '\\' && i + 1 < list.size() && list[i + 1] == ':') {
      piece += ':';
      ++i;
    } else if (list[i] == ':') {
      AddLayer(piece, layers);
      piece.clear();
    } else {
      piece += list[i];
    }
  }
  AddLayer(piece, layers);
}

// The first mount in the table with device number device, any mount
// point: its source, unescaped.
bool SourceOfDevice(const char* mountinfo, DeviceNumber device, SysPath* source) {
  OwnedFd table(open(mountinfo, O_RDONLY | O_CLOEXEC));
  if (!table.valid()) return false;
  LineReader lines(table.get());
  MountEntry mount;
  for (std::string_view line; lines.Next(&line);) {
    if (!linux_platform::ParseMountLine(line, &mount) || mount.source.empty() ||
        mount.major != device.major || mount.minor != device.minor) {
      continue;
    }
    char text[SysPath::kCapacity];
    if (!linux_platform::UnescapeMountField(mount.source, text, sizeof text)) return false;
    *source = SysPath(text);
    return true;
  }
  return false;
}

// The whole disk under the filesystem with device number device.
bool DiskOfDevice(const SystemFiles& files, DeviceNumber device, SysPath* disk) {
  SysPath dir;
  if (device.major != 0) {
    SysPath link(files.sysfs);
    link.Append("/dev/block/").Append(DeviceText(device).text);
    if (LinkTarget(link, &dir)) return WholeDiskOf(files, dir, disk);
  }
  SysPath source;
  return SourceOfDevice(files.mountinfo, device, &source) &&
         BlockDirOfSource(files, source, &dir) && WholeDiskOf(files, dir, disk);
}

}  // namespace

std::vector<std::string> OverlayLayers(std::string_view super_options) {
  constexpr std::string_view kUpper = "upperdir=";
  constexpr std::string_view kLower = "lowerdir=";
  constexpr std::string_view kLowerPlus = "lowerdir+=";
  std::vector<std::string> upper, lower;
  while (!super_options.empty()) {
    size_t comma = super_options.find(',');
    std::string_view option = super_options.substr(0, comma);
    super_options =
        comma == std::string_view::npos ? std::string_view() : super_options.substr(comma + 1);
    if (option.substr(0, kUpper.size()) == kUpper) {
      AddLayer(option.substr(kUpper.size()), &upper);
    } else if (option.substr(0, kLower.size()) == kLower) {
      AddLowerLayers(option.substr(kLower.size()), &lower);
    } else if (option.substr(0, kLowerPlus.size()) == kLowerPlus) {
      AddLayer(option.substr(kLowerPlus.size()), &lower);
    }
  }
  upper.insert(upper.end(), lower.begin(), lower.end());
  return upper;
}

std::vector<std::string> RootOverlayLayers(const char* mountinfo, DeviceNumber root) {
  OwnedFd table(open(mountinfo, O_RDONLY | O_CLOEXEC));
  if (!table.valid()) return {};
  LineReader lines(table.get());
  std::vector<std::string> layers;
  MountEntry mount;
  for (std::string_view line; lines.Next(&line);) {
    if (linux_platform::ParseMountLine(line, &mount) && mount.mount_point == "/" &&
        mount.type == "overlay" && mount.major == root.major && mount.minor == root.minor) {
      layers = OverlayLayers(mount.super_options);
    }
  }
  return layers;
}

bool LayerDiskDir(const SystemFiles& files, DeviceNumber root,
                  const std::vector<std::string>& layers, SysPath* disk) {
  for (const std::string& layer : layers) {
    std::optional<DeviceNumber> device = FilesystemDevice(layer.c_str());
    if (!device || (device->major == root.major && device->minor == root.minor)) continue;
    if (DiskOfDevice(files, *device, disk)) return true;
  }
  return false;
}

}  // namespace vornix::diskserial
