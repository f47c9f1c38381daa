// GBK to UTF-8 through iconv, strictly: a byte that does not convert fails
// the whole text.
#include <iconv.h>

#include "readable_messages.h"

namespace vornix::testing {

std::string Utf8FromGbk(const std::string& gbk) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  std::string out(gbk.size() * 3 + 1, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t in_left = gbk.size();
  char* to = out.data();
  size_t to_left = out.size();
  size_t done = iconv(converter, &in, &in_left, &to, &to_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || in_left != 0) return "(not GBK)";
  out.resize(out.size() - to_left);
  return out;
}

}  // namespace vornix::testing
