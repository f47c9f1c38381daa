// The texts that users see, as the exact GBK bytes the module must hand to
// the platform's message box.
#pragma once

namespace vornix::testing::gbk {

inline constexpr char kCaptionError[] = "\xB4\xED\xCE\xF3";  // 错误
// iphlpapi.dll动态库文件没找到！
inline constexpr char kIphlpapiNotFound[] =
    "iphlpapi.dll\xB6\xAF\xCC\xAC\xBF\xE2\xCE\xC4\xBC\xFE\xC3\xBB\xD5\xD2\xB5\xBD\xA3\xA1";
// 加载函数GetAdaptersInfo()失败！
inline constexpr char kLoadGetAdaptersInfo[] =
    "\xBC\xD3\xD4\xD8\xBA\xAF\xCA\xFD"
    "GetAdaptersInfo()\xCA\xA7\xB0\xDC\xA3\xA1";
// 内存分配失败！
inline constexpr char kAllocationFailed[] =
    "\xC4\xDA\xB4\xE6\xB7\xD6\xC5\xE4\xCA\xA7\xB0\xDC\xA3\xA1";
// 调用函数GetAdaptersInfo()失败！
inline constexpr char kCallGetAdaptersInfo[] =
    "\xB5\xF7\xD3\xC3\xBA\xAF\xCA\xFD"
    "GetAdaptersInfo()\xCA\xA7\xB0\xDC\xA3\xA1";
// 加载函数SendARP()失败！
inline constexpr char kLoadSendARP[] =
    "\xBC\xD3\xD4\xD8\xBA\xAF\xCA\xFD"
    "SendARP()\xCA\xA7\xB0\xDC\xA3\xA1";

}  // namespace vornix::testing::gbk
