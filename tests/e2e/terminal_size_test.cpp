// A terminal made smaller than the screens in the middle of a run: the size
// notice stands in place of the cropped screen, keys typed at it are not
// taken, and the screen comes back whole once the terminal is large enough.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "console/impl.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

const std::string kLauncher = std::string(QM_BUILD_DIR) + "/quillmark";

bool MenuBuilt() {
  return std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL");
}

// The launcher on a pseudo-terminal of a size that can change, and what it
// has written to it.
class TerminalRun {
 public:
  TerminalRun(int cols, int rows, const std::vector<std::string>& extraArgs) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm", 1);
      std::vector<std::string> args{kLauncher, "--data", ".", "--date", "12/22/26"};
      args.insert(args.end(), extraArgs.begin(), extraArgs.end());
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(kLauncher.c_str(), argv.data());
      ::_exit(127);
    }
    if (master_ >= 0) ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~TerminalRun() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // True when the text appears, within five seconds, in what the run has
  // written after the text found last.
  bool Shows(const std::string& text) {
    for (int i = 0; i < 250; ++i) {
      Drain();
      if (const auto at = written_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Resize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // Let the run take them before anything else happens.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The exit status; -1 when the run does not end within five seconds.
  int Finish() {
    for (int i = 0; i < 250; ++i) {
      Drain();
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  void Drain() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
      written_.append(buffer, static_cast<std::size_t>(n));
  }
  pid_t pid_ = -1;
  int master_ = -1;
  std::string written_;
  std::size_t seen_ = 0;
};

TEST(TerminalSize, ASmallerTerminalShowsTheNoticeUntilItIsLargeEnough) {
  if (!MenuBuilt()) GTEST_SKIP() << "the run starts at the main menu, which is not built";
  testing::ScopedDataDir dir;
  TerminalRun run(80, 25, {"--screens", "screens.txt"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.Shows("COMPANY ID")) << "the sign-on did not come";

  run.Resize(70, 20);
  ASSERT_TRUE(run.Shows("larger")) << "no notice at 70x20";
  // A key at the notice is not taken: the company ID stays blank.
  run.Type("X");
  run.Resize(80, 24);
  ASSERT_TRUE(run.Shows("COMPANY ID")) << "the screen did not come back";

  // ENTER on a blank ID: the company list, which has no company to show.
  run.Type("\r");
  ASSERT_TRUE(run.Shows("NO COMPANIES ON FILE"));
  run.Type("\r");
  run.Type("\x1b");  // any other key at the sign-on leaves
  EXPECT_EQ(run.Finish(), 0);
  const std::string screens = testing::ReadWholeFile("screens.txt");
  EXPECT_FALSE(testing::ScreenHas(screens, "INVALID COMPANY ID")) << "the X was taken";
}

// The notice fits the terminal it is shown on, however small, and says how
// large it must be.
TEST(TerminalSize, TheNoticeFitsTheTerminal) {
  struct Case {
    int cols, rows;
  };
  for (const Case c : {Case{70, 20}, Case{79, 24}, Case{20, 6}, Case{8, 3}}) {
    const std::vector<std::string> lines = TerminalSizeNotice(c.cols, c.rows);
    ASSERT_FALSE(lines.empty()) << c.cols << "x" << c.rows;
    EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows)) << c.cols << "x" << c.rows;
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(c.cols)) << line;
      joined += line + " ";
    }
    if (c.cols >= 20 && c.rows >= 6) {
      EXPECT_NE(joined.find("at least 80 columns and 24 rows"), std::string::npos) << joined;
    }
  }
  std::string at70;
  for (const std::string& line : TerminalSizeNotice(70, 20)) at70 += line + " ";
  EXPECT_NE(at70.find("this one has 70 columns and 20 rows"), std::string::npos) << at70;
}

}  // namespace
}  // namespace qm
