/*
 * Runs a function under a hand-built registration record at fs:[0] and turns a fault in it into a
 * FaultReport. RunCatchingFaults links the record and saves a resume point before calling the
 * body. On a fault HostHandler fills the report, unwinds the inner frames and jumps back to that
 * point, so both outcomes leave through the same unlinking step.
 */
#include "seh_host.h"

#include <windows.h>

namespace vornix::wine_test {
namespace {

constexpr DWORD kUnwindFlags = 0x2 | 0x4;  // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND

// The system reads previous and handler as the registration record, so they must stay first and in
// this order.
struct HostFrame {
  HostFrame* previous;
  void* handler;
  void* resume[5];  // __builtin_setjmp's buffer
  FaultReport* report;
};

// RtlUnwind on x86 does not keep ebx, esi and edi for its caller, so they
// are declared clobbered here.
void UnwindTo(HostFrame* frame, EXCEPTION_RECORD* record) {
  // Arguments go right to left for stdcall; RtlUnwind pops all 16 bytes itself.
  void* scratch;
  asm volatile(
      "pushl $0\n\t"
      "pushl %%edx\n\t"
      "pushl $0\n\t"
      "pushl %%eax\n\t"
      "call _RtlUnwind@16"
      : "+a"(frame), "+d"(record), "=c"(scratch)
      :
      : "ebx", "esi", "edi", "memory", "cc");
}

int __attribute__((cdecl))
HostHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*, void*) {
  if ((record->ExceptionFlags & kUnwindFlags) != 0) return ExceptionContinueSearch;
  auto* frame = static_cast<HostFrame*>(establisher);
  FaultReport& report = *frame->report;
  report.faulted = true;
  report.code = record->ExceptionCode;
  // Copied before UnwindTo, because RtlUnwind sets unwind flags in this same record.
  report.flags = record->ExceptionFlags;
  report.parameter_count = record->NumberParameters;
  for (DWORD i = 0; i < 2 && i < record->NumberParameters; ++i) {
    report.parameters[i] = record->ExceptionInformation[i];
  }
  UnwindTo(frame, record);
  __builtin_longjmp(frame->resume, 1);
}

}  // namespace

void* CurrentRegistration() {
  void* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head) : : "memory");
  return head;
}

__attribute__((noinline)) FaultReport RunCatchingFaults(void (*body)(void*), void* argument) {
  FaultReport report;
  HostFrame frame{};
  frame.previous = static_cast<HostFrame*>(CurrentRegistration());
  frame.handler = reinterpret_cast<void*>(&HostHandler);
  frame.report = &report;
  asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
  if (__builtin_setjmp(frame.resume) == 0) body(argument);
  asm volatile("movl %0, %%fs:0" : : "r"(frame.previous) : "memory");
  return report;
}

}  // namespace vornix::wine_test
