#include "core/messages.h"

#include <cstring>

namespace vornix::messages {

// GBK (code page 936) bytes; the comments give the texts as UTF-8.

// 错误
const char kCaptionError[] = "\xB4\xED\xCE\xF3";

const char kCaptionPlainError[] = "ERROR";

// iphlpapi.dll动态库文件没找到！
const char kIphlpapiNotFound[] =
    "iphlpapi.dll\xB6\xAF\xCC\xAC\xBF\xE2\xCE\xC4\xBC\xFE\xC3\xBB\xD5\xD2\xB5\xBD\xA3\xA1";

// 加载函数GetAdaptersInfo()失败！
const char kLoadGetAdaptersInfo[] =
    "\xBC\xD3\xD4\xD8\xBA\xAF\xCA\xFD"
    "GetAdaptersInfo()\xCA\xA7\xB0\xDC\xA3\xA1";

// 内存分配失败！
const char kAllocationFailed[] = "\xC4\xDA\xB4\xE6\xB7\xD6\xC5\xE4\xCA\xA7\xB0\xDC\xA3\xA1";

// 调用函数GetAdaptersInfo()失败！
const char kCallGetAdaptersInfo[] =
    "\xB5\xF7\xD3\xC3\xBA\xAF\xCA\xFD"
    "GetAdaptersInfo()\xCA\xA7\xB0\xDC\xA3\xA1";

// 加载函数SendARP()失败！
const char kLoadSendARP[] =
    "\xBC\xD3\xD4\xD8\xBA\xAF\xCA\xFD"
    "SendARP()\xCA\xA7\xB0\xDC\xA3\xA1";

const char kGetSerialNumberError[] = "GetProcAddress HMODULE hmodle GetSerialNumber Error";

// The UTF-8 forms are written as the characters themselves (this file is
// UTF-8, and so is the compilers' execution character set).
const StoredText kStoredTexts[] = {
    {kCaptionError, "错误"},
    {kCaptionPlainError, "ERROR"},
    {kIphlpapiNotFound, "iphlpapi.dll动态库文件没找到！"},
    {kLoadGetAdaptersInfo, "加载函数GetAdaptersInfo()失败！"},
    {kAllocationFailed, "内存分配失败！"},
    {kCallGetAdaptersInfo, "调用函数GetAdaptersInfo()失败！"},
    {kLoadSendARP, "加载函数SendARP()失败！"},
    {kGetSerialNumberError, "GetProcAddress HMODULE hmodle GetSerialNumber Error"},
};
const size_t kStoredTextCount = sizeof kStoredTexts / sizeof kStoredTexts[0];

const char* StoredUtf8(const char* text) {
  for (const StoredText& stored : kStoredTexts) {
    if (std::strcmp(stored.gbk, text) == 0) return stored.utf8;
  }
  return nullptr;
}

}  // namespace vornix::messages
