// Records the message boxes a module shows instead of showing them: the
// module's imported MessageBoxA is pointed at a recorder, the way hosts hook
// a library's imports. Without a display MessageBoxA only answers -1, so
// this is how a test sees which messages a call showed, and that it showed
// none.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vornix::wine_test {

struct ShownMessage {
  std::string text, caption;
  unsigned style;
  bool operator==(const ShownMessage&) const = default;
};

class MessageBoxSpy {
 public:
  // Redirects module's import of user32's MessageBoxA; installed() says
  // whether the import was found. The recording starts empty.
  explicit MessageBoxSpy(HMODULE module);
  ~MessageBoxSpy();
  MessageBoxSpy(const MessageBoxSpy&) = delete;
  MessageBoxSpy& operator=(const MessageBoxSpy&) = delete;

  bool installed() const { return slot_ != nullptr; }
  // Every box shown since the spy was installed, in order.
  const std::vector<ShownMessage>& shown() const;

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace vornix::wine_test
