// The dialog path of the Linux message box, with a stand-in dialog program
// on PATH that records its arguments and answers as a test tells it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "gbk_text.h"
#include "platform/os.h"

namespace vornix::linux_platform {
namespace {

class MessageDialog : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vornix-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::ofstream script(dir_ + "/zenity");
    script << "#!/bin/sh\n"
              "d=${0%/*}\n"
              ": > \"$d/args\"\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args\"; done\n"
              "read code < \"$d/exit_code\"\n"
              "exit \"$code\"\n";
    script.close();
    ASSERT_EQ(chmod((dir_ + "/zenity").c_str(), 0700), 0);
    AnswerWith(0);
    // Only the stand-in can be found: no real dialog program, no kdialog.
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    setenv("PATH", dir_.c_str(), 1);
    setenv("DISPLAY", ":99", 1);
    unsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    if (!saved_path_.empty()) setenv("PATH", saved_path_.c_str(), 1);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void AnswerWith(int code) { std::ofstream(dir_ + "/exit_code") << code << "\n"; }

  std::vector<std::string> Arguments() const {
    std::ifstream in(dir_ + "/args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Runs ShowMessage and returns what it wrote on standard error.
  std::string Show(const char* text, const char* caption, unsigned style) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    int saved = dup(STDERR_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[1]);
    os::ShowMessage(nullptr, text, caption, style);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    return out;
  }

  std::string dir_;
  std::string saved_path_;
};

TEST_F(MessageDialog, ShowsTheConvertedTextsWithTheErrorIconAndWaits) {
  EXPECT_EQ(Show(messages::kIphlpapiNotFound, messages::kCaptionError, kStyleIconError), "");
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--error", "--no-markup", "--title=错误",
                                                   "--text=iphlpapi.dll动态库文件没找到！"}));
}

TEST_F(MessageDialog, PlainStyleShowsAPlainBox) {
  EXPECT_EQ(Show(messages::kGetSerialNumberError, messages::kCaptionPlainError, kStyleOk), "");
  EXPECT_EQ(Arguments(), (std::vector<std::string>{
                             "--info", "--no-markup", "--title=ERROR",
                             "--text=GetProcAddress HMODULE hmodle GetSerialNumber Error"}));
}

TEST_F(MessageDialog, TextsReachTheDialogAsTheyAre) {
  // No shell sees the texts, and a leading "--" cannot become an option.
  const char* text = "a'b\"c $(false) `x` --help";
  EXPECT_EQ(Show(text, "--version", kStyleIconError), "");
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--error", "--no-markup", "--title=--version",
                                                   std::string("--text=") + text}));
}

TEST_F(MessageDialog, ClosingTheWindowCountsAsDismissed) {
  AnswerWith(1);
  EXPECT_EQ(Show(messages::kAllocationFailed, messages::kCaptionError, kStyleIconError), "");
}

TEST_F(MessageDialog, ADialogThatCannotShowFallsBackToStderr) {
  AnswerWith(255);  // zenity's answer when it cannot open the display
  EXPECT_EQ(Show(messages::kAllocationFailed, messages::kCaptionError, kStyleIconError),
            "错误: 内存分配失败！\n");
}

// A host that ignores SIGCHLD gets its children reaped by the kernel: the
// wait still lasts until the dialog ends, but its answer is lost. Whether or
// not it showed, the message must reach the user, so the line is written too
// (and no second dialog program is tried over a box that may have shown).
TEST_F(MessageDialog, WithSigchldIgnoredTheLineIsWrittenWhateverTheDialogAnswered) {
  struct sigaction ignore = {}, saved = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &saved), 0);
  for (int answer : {0, 1, 255}) {
    SCOPED_TRACE(answer);
    AnswerWith(answer);
    EXPECT_EQ(Show(messages::kAllocationFailed, messages::kCaptionError, kStyleIconError),
              "错误: 内存分配失败！\n");
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--error", "--no-markup", "--title=错误",
                                                     "--text=内存分配失败！"}));
  }
  sigaction(SIGCHLD, &saved, nullptr);
}

}  // namespace
}  // namespace vornix::linux_platform
