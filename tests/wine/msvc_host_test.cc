// CDllFun's two members called the way an MSVC-built host calls them.
#include <windows.h>

#include <cstring>

#include "gtest/gtest.h"
#include "msvc_calls.h"

namespace vornix::wine_test {
namespace {

#if defined(__x86_64__)
constexpr char kConstructor[] = "??0CDllFun@@QEAA@XZ";
constexpr char kAssignment[] = "??4CDllFun@@QEAAAEAV0@AEBV0@@Z";
#else
constexpr char kConstructor[] = "??0CDllFun@@QAE@XZ";
constexpr char kAssignment[] = "??4CDllFun@@QAEAAV0@ABV0@@Z";
#endif

class MsvcHost : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("VornixDllFun.dll");
    ASSERT_NE(module_, nullptr);
    // The two fills differ so that a copy from source_ into storage_ would show up as 0x5A where
    // 0xA5 is expected.
    std::memset(storage_, 0xA5, sizeof storage_);
    std::memset(source_, 0x5A, sizeof source_);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when module_ can still be null.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  void* Export(const char* name) { return reinterpret_cast<void*>(GetProcAddress(module_, name)); }
  // An ordinal travels in the low word of the name pointer, which GetProcAddress tells apart from
  // a real string.
  void* Export(uintptr_t ordinal) {
    return reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
  }
  // The object has no data, so no byte of storage may change.
  void ExpectUntouched() {
    for (unsigned char byte : storage_) ASSERT_EQ(byte, 0xA5);
  }

  HMODULE module_ = nullptr;
  alignas(8) unsigned char storage_[16];
  alignas(8) unsigned char source_[16];
};

TEST_F(MsvcHost, ConstructorReturnsTheObjectWithTheStackBalanced) {
  for (void* constructor : {Export(kConstructor), Export(1)}) {
    ASSERT_NE(constructor, nullptr);
    ThiscallOutcome outcome = CallThiscall(constructor, storage_);
    EXPECT_EQ(outcome.eax, storage_);
    EXPECT_EQ(outcome.stack_shift, 0);
    ExpectUntouched();
  }
}

TEST_F(MsvcHost, AssignmentReturnsTheTargetAndPopsItsArgument) {
  for (void* assignment : {Export(kAssignment), Export(2)}) {
    ASSERT_NE(assignment, nullptr);
    ThiscallOutcome outcome = CallThiscall(assignment, storage_, source_);
    EXPECT_EQ(outcome.eax, storage_);
    // On 32-bit, zero means the callee removed the four-byte argument; the 64-bit helper reports a
    // constant 0.
    EXPECT_EQ(outcome.stack_shift, 0);
    ExpectUntouched();
  }
}

}  // namespace
}  // namespace vornix::wine_test
