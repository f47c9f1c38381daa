// The overlay's layer directories from its super options, checked two ways:
// on any bytes, every layer is a non-empty text no longer than the option
// it came from; and options written from layer paths the input chooses
// (escaped as the kernel escapes them, a colon inside a lower layer's name
// as "\:") give those paths back, upper first.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "diskserial/linux/overlay_layers.h"
#include "fuzz_input.h"
#include "scratch_tree.h"

namespace {

using vornix::diskserial::OverlayLayers;
using vornix::fuzz::Require;

// The kernel's escapes of an option value: comma, blank, tab, line end and
// backslash as \ooo; with in_list, a colon as "\:".
std::string Escaped(std::string_view text, bool in_list) {
  std::string out;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
      out += code;
    } else if (c == ':' && in_list) {
      out += "\\:";
    } else {
      out += c;
    }
  }
  return out;
}

void CheckAnyOptions(std::string_view options) {
  for (const std::string& layer : OverlayLayers(options)) {
    Require(!layer.empty(), "no empty layer");
    Require(layer.size() <= options.size(), "a layer is no longer than the options");
  }
}

// Options from fields: an upper layer, then lower layers, none holding NUL.
void CheckRoundTrip(const uint8_t* data, size_t size) {
  vornix::fuzz::Fields fields(data, size, '\xFF');
  std::vector<std::string> layers;
  for (std::string_view field = fields.Next(); !field.empty() && layers.size() < 8;
       field = fields.Next()) {
    if (field.find('\0') != std::string_view::npos || field.size() > 200) return;
    layers.emplace_back(field);
  }
  if (layers.size() < 2) return;
  std::string lower;
  for (size_t i = 1; i < layers.size(); ++i) {
    lower += (i > 1 ? ":" : "") + Escaped(layers[i], true);
  }
  std::string options =
      "rw,lowerdir=" + lower + ",upperdir=" + Escaped(layers[0], false) + ",workdir=/work,uuid=on";
  Require(OverlayLayers(options) == layers, "the layers come back, upper first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string options(reinterpret_cast<const char*>(data), size);  // its own block
  CheckAnyOptions(options);
  CheckRoundTrip(data, size);
  return 0;
}
