// A host that catches faults the way a 64-bit Windows program does: a
// function whose entry in the function table names an exception handler.
// The handler takes the fault on the first pass, unwinds every frame above
// it with RtlUnwindEx and resumes in that function, which returns.
#include <windows.h>

#include "seh_host.h"

extern "C" int VornixCatchFaults(void (*body)(void*), void* argument,
                                 vornix::wine_test::FaultReport* report);
extern "C" void VornixCatchFaultsResume();

// The catching frame: 32 bytes of home space for the body, then the report's
// address at rsp+32, where the handler finds it from the establisher frame
// (rsp after the prologue). The handler resumes at VornixCatchFaultsResume
// with 1 in rax.
asm(R"(
  .text
  .globl VornixCatchFaults
  .globl VornixCatchFaultsResume
  .def VornixCatchFaults; .scl 2; .type 32; .endef
  .seh_proc VornixCatchFaults
VornixCatchFaults:
  .seh_handler VornixHostHandler, @except
  subq $56, %rsp
  .seh_stackalloc 56
  .seh_endprologue
  movq %r8, 32(%rsp)
  movq %rcx, %rax
  movq %rdx, %rcx
  callq *%rax
  xorl %eax, %eax
VornixCatchFaultsResume:
  nop
  addq $56, %rsp
  ret
  .seh_endproc
)");

extern "C" EXCEPTION_DISPOSITION VornixHostHandler(EXCEPTION_RECORD* record, void* establisher,
                                                   CONTEXT*, DISPATCHER_CONTEXT* dispatcher) {
  if ((record->ExceptionFlags & EXCEPTION_UNWINDING) != 0) return ExceptionContinueSearch;
  auto* report =
      *reinterpret_cast<vornix::wine_test::FaultReport**>(static_cast<char*>(establisher) + 32);
  report->faulted = true;
  report->code = record->ExceptionCode;
  report->flags = record->ExceptionFlags;
  report->parameter_count = record->NumberParameters;
  for (DWORD i = 0; i < 2 && i < record->NumberParameters; ++i) {
    report->parameters[i] = record->ExceptionInformation[i];
  }
  RtlUnwindEx(establisher, reinterpret_cast<void*>(&VornixCatchFaultsResume), record,
              reinterpret_cast<void*>(1), dispatcher->ContextRecord, dispatcher->HistoryTable);
  return ExceptionContinueSearch;  // not reached: the unwind resumes the host
}

namespace vornix::wine_test {

FaultReport RunCatchingFaults(void (*body)(void*), void* argument) {
  FaultReport report;
  VornixCatchFaults(body, argument, &report);
  return report;
}

// 64-bit Windows keeps no chain of registration records.
void* CurrentRegistration() {
  return nullptr;
}

}  // namespace vornix::wine_test
