#include "disk_serial_call.h"

#include <windows.h>

#include <cstring>
#include <type_traits>

#include "module_path.h"
#include "vornix/diskserial.h"

namespace vornix::win32 {
namespace {

constexpr char kFileName[] = "diskserial.dll";
constexpr char kGetSerialNumber[] = "GetSerialNumber";

// The disk-serial library loaded from this module's folder; null when it is
// not loaded. The reference count is not changed.
HMODULE LoadedDiskSerial() {
  wchar_t path[kPathChars];
  if (!BesideModulePath(kFileName, path, kPathChars)) return nullptr;
  HMODULE library = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path, &library)) {
    return nullptr;
  }
  return library;
}

// Pushes the two arguments, calls, and puts the stack pointer back where it
// was, so a callee that pops its arguments (stdcall) and one that does not
// (cdecl) both leave the stack balanced. esi is callee-saved in both.
// 64-bit Windows has one calling convention, where the caller always
// cleans up, so there it is a plain call.
int32_t CallRestoringStack(FARPROC target, int32_t drive, char* buffer) {
#if defined(__x86_64__)
  return reinterpret_cast<GetSerialNumberFn>(reinterpret_cast<void (*)()>(target))(drive, buffer);
#else
  int32_t result;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %[buffer]\n\t"
      "pushl %[drive]\n\t"
      "call *%[target]\n\t"
      "movl %%esi, %%esp"
      : "=a"(result)
      : [target] "r"(target), [drive] "r"(drive), [buffer] "r"(buffer)
      : "esi", "ecx", "edx", "memory", "cc");
  return result;
#endif
}

int32_t VORNIX_DISKSERIAL_CALL TolerantGetSerialNumber(int32_t drive, char* buffer) {
  HMODULE library = LoadedDiskSerial();
  FARPROC target = library != nullptr ? GetProcAddress(library, kGetSerialNumber) : nullptr;
  return target != nullptr ? CallRestoringStack(target, drive, buffer) : 0;
}

static_assert(std::is_same_v<decltype(&TolerantGetSerialNumber), GetSerialNumberFn>);

}  // namespace

bool IsDiskSerialEntry(LibraryHandle library, const char* name) {
  return std::strcmp(name, kGetSerialNumber) == 0 && library == LoadedDiskSerial();
}

EntryPoint DiskSerialCallThunk() {
  return reinterpret_cast<EntryPoint>(&TolerantGetSerialNumber);
}

}  // namespace vornix::win32
