// What a piece of code writes on standard error.
#pragma once

#include <string>

namespace vornix::testing {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Ends the capture and gives what was written.
  std::string Finish();

 private:
  int saved_ = -1;
  int file_ = -1;
};

// Runs call with standard error sent to a temporary file; returns what was
// written there.
template <typename Call>
std::string CaptureStderr(Call call) {
  StderrCapture capture;
  call();
  return capture.Finish();
}

}  // namespace vornix::testing
