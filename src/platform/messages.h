// The texts the module shows, stored once as their exact GBK bytes.
#pragma once

namespace vornix::messages {

extern const char kCaptionError[];          // "错误"
extern const char kCaptionPlainError[];     // "ERROR"
extern const char kIphlpapiNotFound[];      // "iphlpapi.dll动态库文件没找到！"
extern const char kLoadGetAdaptersInfo[];   // "加载函数GetAdaptersInfo()失败！"
extern const char kAllocationFailed[];      // "内存分配失败！"
extern const char kCallGetAdaptersInfo[];   // "调用函数GetAdaptersInfo()失败！"
extern const char kLoadSendARP[];           // "加载函数SendARP()失败！"
extern const char kGetSerialNumberError[];  // "GetProcAddress HMODULE hmodle GetSerialNumber Error"

}  // namespace vornix::messages
