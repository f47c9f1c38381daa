// The texts the module shows, stored once: their exact GBK bytes, which the
// platform's message box is handed, and beside them the same texts in
// UTF-8 for a layer that shows UTF-8 (a test checks each pair with a
// converter).
#pragma once

#include <cstddef>

namespace vornix::messages {

extern const char kCaptionError[];          // "错误"
extern const char kCaptionPlainError[];     // "ERROR"
extern const char kIphlpapiNotFound[];      // "iphlpapi.dll动态库文件没找到！"
extern const char kLoadGetAdaptersInfo[];   // "加载函数GetAdaptersInfo()失败！"
extern const char kAllocationFailed[];      // "内存分配失败！"
extern const char kCallGetAdaptersInfo[];   // "调用函数GetAdaptersInfo()失败！"
extern const char kLoadSendARP[];           // "加载函数SendARP()失败！"
extern const char kGetSerialNumberError[];  // "GetProcAddress HMODULE hmodle GetSerialNumber Error"

// One of the texts above in both of its forms.
struct StoredText {
  const char* gbk;
  const char* utf8;
};

// Every text above, once.
extern const StoredText kStoredTexts[];
extern const size_t kStoredTextCount;

// The UTF-8 form of the stored text whose GBK bytes equal text; null for any
// other text. So a stored text reaches the user readable without a converter.
const char* StoredUtf8(const char* text);

}  // namespace vornix::messages
