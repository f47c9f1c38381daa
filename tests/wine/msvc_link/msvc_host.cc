// A host built the MSVC way (clang for i686-pc-windows-msvc or
// x86_64-pc-windows-msvc, lld-link, on x86 with /safeseh, no C runtime) and
// linked against VornixDllFun.lib: it constructs
// and assigns CDllFun through the decorated exports and calls a plain one.
// Exits 0 when every answer is as expected.
class __declspec(dllimport) CDllFun {
 public:
  CDllFun();
  CDllFun& operator=(const CDllFun&);
};

extern "C" {
__declspec(dllimport) int __cdecl GetNameAndMAC(void* records, int* count);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

void __stdcall start() {
  CDllFun a;
  CDllFun b;
  bool assigned = &(b = a) == &b;
  int count = -1;
  bool listed = GetNameAndMAC(nullptr, &count) == 1 && count >= 0;
  ExitProcess(assigned && listed ? 0 : 1);
}
}
