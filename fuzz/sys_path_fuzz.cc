// The sysfs path resolver against a model that works on a list of
// components: a link's target resolved against the link's directory by
// its "." and ".." components, as the kernel writes sysfs links. Also:
// the result is absolute and clean, and a path that would not fit is
// refused, never cut.
#include <string>
#include <string_view>
#include <vector>

#include "diskserial/linux/sys_path.h"
#include "fuzz_input.h"
#include "scratch_tree.h"

namespace {

using vornix::diskserial::SysPath;
using vornix::fuzz::Require;

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parts;
}

// "/" + the components of link's directory, then target's, with "." kept
// out and ".." taking one off (never above the root).
std::string ModelResolve(std::string_view link, std::string_view target) {
  std::vector<std::string_view> parts;
  if (target.empty() || target[0] != '/') {
    parts = Components(link);
    if (!parts.empty()) parts.pop_back();  // the link's own name
  }
  for (std::string_view part : Components(target)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string out;
  for (std::string_view part : parts) out.append("/").append(part);
  return out.empty() ? "/" : out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vornix::fuzz::Fields fields(data, size, '\0');
  std::string_view link = fields.Next(), target = fields.Rest();
  // The resolver is asked about links at clean absolute paths (as sysfs
  // and the provider's joins give them): no empty, "." or ".." components.
  std::string link_path;
  for (std::string_view part : Components(link)) {
    if (part != "." && part != "..") link_path.append("/").append(part);
  }
  if (link_path.empty()) link_path = "/";
  SysPath path(link_path);
  Require(path.ok() == (link_path.size() < SysPath::kCapacity), "a path fits or is refused");
  if (!path.ok()) {
    Require(path.view().empty(), "a refused path keeps nothing of the text");
    return 0;
  }
  Require(path.view() == link_path, "a path that fits is kept whole");
  SysPath resolved = path.Resolve(target);
  std::string expected = ModelResolve(link_path, target);
  if (resolved.ok()) {
    Require(resolved.view() == expected, "the resolved path is the model's");
    Require(resolved.view().front() == '/', "the resolved path is absolute");
  } else {
    Require(expected.size() >= SysPath::kCapacity / 2 || target.size() >= SysPath::kCapacity / 2 ||
                link_path.size() >= SysPath::kCapacity / 2,
            "only a long path is refused");
  }
  return 0;
}
