// Whether the test runs under an emulator of another architecture
// (qemu-user, through cmake/qemu-run.sh), which passes on to the kernel only
// the calls and ioctls it knows.
#pragma once

namespace vornix::testing {

// The emulator's name ("qemu-user"), or nullptr when the test runs natively.
const char* Emulator();

}  // namespace vornix::testing
