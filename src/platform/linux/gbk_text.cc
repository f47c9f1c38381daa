/*
 * Turns GBK text into UTF-8 for display. ReadableText prefers a stored UTF-8 form and converts
 * only when there is none. GbkToUtf8 feeds the text through iconv in chunks, or hands it to
 * AsciiOnly when no converter opens.
 */
#include "gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "core/messages.h"

namespace vornix::linux_platform {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

std::string AsciiOnly(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      out += kReplacement;
    }
  }
  return out;
}

}  // namespace

std::string GbkToUtf8(const char* text) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(text);
  std::string out;
  char* in = const_cast<char*>(text);
  size_t in_left = std::strlen(text);
  char chunk[256];
  while (in_left > 0) {
    char* to = chunk;
    size_t to_left = sizeof chunk;
    size_t done = iconv(converter, &in, &in_left, &to, &to_left);
    // Appended before the error is examined, because iconv may have converted text ahead of the
    // bad byte.
    out.append(chunk, static_cast<size_t>(to - chunk));
    // E2BIG only means chunk is full: in and in_left have advanced, so the next round goes on from
    // there.
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      out += kReplacement;  // an invalid or cut sequence: skip one byte
      // Without this step the same byte would fail again forever.
      ++in;
      --in_left;
    }
  }
  iconv_close(converter);
  return out;
}

std::string ReadableText(const char* text) {
  const char* stored = messages::StoredUtf8(text);
  return stored != nullptr ? stored : GbkToUtf8(text);
}

}  // namespace vornix::linux_platform
