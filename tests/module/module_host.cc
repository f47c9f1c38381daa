#include "module_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vornix::testing {
namespace {

template <typename Function>
void ResolveInto(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

LoadedModule::LoadedModule(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    error_ = dlerror();
    return;
  }
  ResolveInto(handle_, "GetComputerID", exports_.GetComputerID);
  ResolveInto(handle_, "GetIPMAC", exports_.GetIPMAC);
  ResolveInto(handle_, "GetNameAndMAC", exports_.GetNameAndMAC);
  ResolveInto(handle_, "GetReMoteIPMAC", exports_.GetReMoteIPMAC);
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool IsLoaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

bool IsMapped(const char* base_name) {
  std::ifstream maps("/proc/self/maps");
  std::string suffix = std::string("/") + base_name;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

void UseNoDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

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
