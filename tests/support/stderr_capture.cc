#include "stderr_capture.h"

#include <unistd.h>

#include <cstdio>

namespace vornix::testing {

// Standard error goes to a temporary file rather than a pipe, so a writer
// never blocks on a full pipe while the capture waits for it to end.
StderrCapture::StderrCapture() {
  std::fflush(stderr);
  FILE* temporary = std::tmpfile();
  if (temporary == nullptr) return;
  file_ = dup(fileno(temporary));
  std::fclose(temporary);
  saved_ = dup(STDERR_FILENO);
  dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  Finish();
}

std::string StderrCapture::Finish() {
  if (saved_ < 0) return {};
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
  std::string text;
  char chunk[512];
  for (off_t at = 0;;) {
    ssize_t got = pread(file_, chunk, sizeof chunk, at);
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
    at += got;
  }
  close(file_);
  return text;
}

}  // namespace vornix::testing
