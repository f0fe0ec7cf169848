// What the launcher refuses before a run starts, and how a run ends when the
// launcher or the run is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/piped_session.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDataDir;

const std::string kLauncher = std::string(QM_BUILD_DIR) + "/quillmark";

// Sessions begin at the main menu, so tests that need a running program skip or stop early without
// it; the launcher's refusals can be tested either way.
bool MenuBuilt() {
  return std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL");
}

// True when `condition` holds within five seconds.
template <class Condition>
bool Eventually(Condition&& condition) {
  // 250 waits of 20 ms make the five seconds, not counting the time the condition itself takes.
  // The call after the loop catches a condition that came true during the last wait.
  for (int i = 0; i < 250; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// A file of /proc/PID; "" once the process has gone (reading the file of a
// process that is going fails).
std::string ProcFile(pid_t pid, const std::string& name) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  // Files of /proc give no usable size beforehand, so the text is read until read returns 0. An
  // error ends the loop too and leaves what was read so far.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

bool Alive(pid_t pid) {
  // A zombie is no longer running.
  const std::string text = ProcFile(pid, "stat");
  // The program name stands in parentheses and may itself hold blanks or a parenthesis, so the
  // last one is searched for. In "71 (a) b) S 1" the state S is two places behind it. A process
  // that has gone gives an empty text and counts as not alive.
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The run: the launcher's child (the program running, after every exec).
pid_t RunOf(pid_t launcher) {
  pid_t run = 0;
  // The launcher may not have forked yet, so the list of children is read again until a number
  // comes. Without one in five seconds the result stays 0, which callers must check before they
  // pass it to kill: 0 would signal the test's own process group.
  Eventually([&] {
    std::istringstream in(ProcFile(launcher, "task/" + std::to_string(launcher) + "/children"));
    return static_cast<bool>(in >> run);
  });
  return run;
}

// The run's common-area directory, from the environment of the program it
// runs ("" before the launcher's child has started it).
std::string RunDirectoryOf(pid_t run) {
  // Entries of environ end in a zero byte, not a newline. The 10 characters of "QM_COMMON=" are
  // cut off and the file name after them dropped, so QM_COMMON=/tmp/a/b gives /tmp/a.
  std::istringstream in(ProcFile(run, "environ"));
  for (std::string entry; std::getline(in, entry, '\0');)
    if (entry.rfind("QM_COMMON=", 0) == 0)
      return std::filesystem::path(entry.substr(10)).parent_path().string();
  return "";
}

TEST(LauncherChecks, RefusesADestinationItCannotPrintTo) {
  ScopedDataDir dir;
  std::filesystem::create_directory("adir");
  struct Case {
    std::vector<std::string> args;
    std::string plant;  // what stands under REPORTS.PRN: "link", "fifo" or nothing
    std::string says;
  };
  const std::string here = dir.path + "/";
  const std::vector<Case> cases = {
      {{"--printer", "/nonexistent/dir/x.prn"},
       "",
       "cannot print to /nonexistent/dir/x.prn: the directory /nonexistent/dir does not exist"},
      {{"--printer", "|no-such-command-qm -o raw"},
       "",
       "the command no-such-command-qm is not found"},
      {{"--printer", "adir"}, "", "cannot print to " + here + "adir: it is not a plain file"},
      {{"--printer", ""}, "link", "cannot print to " + here + "REPORTS.PRN: it is a symbolic link"},
      {{"--printer", ""}, "fifo", "cannot print to " + here + "REPORTS.PRN: it is not a plain"},
  };
  for (const Case& c : cases) {
    // Clears what the case before planted, or the next symlink or FIFO could not be made. Removing
    // a link leaves its target alone.
    std::filesystem::remove("REPORTS.PRN");
    if (c.plant == "link") std::filesystem::create_symlink("/etc/hostname", "REPORTS.PRN");
    if (c.plant == "fifo") {
      ASSERT_EQ(::mkfifo("REPORTS.PRN", 0600), 0);
    }
    const testing::Session s = testing::RunSession("{ESC}", c.args);
    // Status 2 with no screens means the launcher refused before it started a program.
    EXPECT_EQ(s.exitStatus, 2) << c.says;
    EXPECT_NE(s.errors.find(c.says), std::string::npos) << s.errors;
    EXPECT_TRUE(s.screens.empty()) << "the run did not start";
  }
  std::filesystem::remove("REPORTS.PRN");
  // A plain return, not a skip: the refusals above have been tested even without a menu.
  if (!MenuBuilt()) return;
  for (const char* usable : {"|cat >/dev/null", "/dev/null", "new.prn"}) {
    const testing::Session s = testing::RunSession("", {"--printer", usable});
    // With no keys to play, a run that did start ends with 3, so 3 here means the destination was
    // accepted.
    EXPECT_EQ(s.exitStatus, 3) << usable << ": " << s.errors;
  }
}

TEST(LauncherChecks, RefusesLooseArguments) {
  ScopedDataDir dir;
  std::filesystem::create_directory("keys.d");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--date", ""}, "--date wants a real date as MM/DD/YY, not ''"},
      {{"--date", "  "}, "--date wants a real date as MM/DD/YY"},
      {{"--date", "122226"}, "--date wants a real date as MM/DD/YY"},
      {{"--keys", "keys.d"}, "cannot read the key file keys.d: Is a directory"},
  };
  for (const Case& c : cases) {
    const testing::Session s = testing::RunSession("", c.args);
    EXPECT_EQ(s.exitStatus, 2) << c.says;
    EXPECT_NE(s.errors.find(c.says), std::string::npos) << s.errors;
  }
}

// A run whose screens are lost is not a good run.
TEST(LauncherChecks, AScreensFileThatCannotBeWrittenFailsTheRun) {
  if (!MenuBuilt()) GTEST_SKIP() << "the run starts at the main menu, which is not built";
  ScopedDataDir dir;
  // /dev/full can be opened, but writes to it fail for lack of space, so the error comes from
  // writing the screens and not from opening the file.
  const testing::Session s = testing::RunSession("{ESC}", {"--screens", "/dev/full"});
  EXPECT_EQ(s.exitStatus, 1);
  EXPECT_NE(s.errors.find("the screens file cannot be written: No space left on device"),
            std::string::npos)
      << s.errors;
}

TEST(LauncherChecks, HelpFitsEightyColumnsAndNamesTheKeys) {
  ScopedDataDir dir;
  for (const std::string tool : {"quillmark", "keyfile"}) {
    ASSERT_EQ(std::system((std::string(QM_BUILD_DIR) + "/" + tool + " --help >help.txt").c_str()),
              0);
    std::istringstream help(ReadWholeFile("help.txt"));
    int lines = 0;
    for (std::string line; std::getline(help, line); ++lines)
      EXPECT_LE(line.size(), 80u) << tool << ": " << line;
    // Empty help would pass the width check without testing a line.
    EXPECT_GT(lines, 5) << tool;
  }
  // help.txt now holds the help of keyfile, the last tool in the loop, so the launcher's is
  // written again.
  ASSERT_EQ(std::system((kLauncher + " --help >help.txt").c_str()), 0);
  const std::string help = ReadWholeFile("help.txt");
  for (const char* key : {"{TAB}", "{F3}", "{F10}", "{PGUP}", "{PGDN}", "F3 SELECT NEXT PROGRAM",
                          "F10 main menu", "PgUp and PgDn", "TAB"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

// The launcher on a pseudo-terminal; the program it runs is killed in the
// middle of a screen, in raw mode.
TEST(LauncherChecks, TheTerminalModesComeBackWhenTheRunIsKilled) {
  if (!MenuBuilt()) GTEST_SKIP() << "the run starts at the main menu, which is not built";
  ScopedDataDir dir;
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t launcher = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(launcher, 0);
  // The child has the pseudo-terminal as its standard streams. execl returns only on failure, and
  // _exit then leaves without running the test program's own exit handlers.
  if (launcher == 0) {
    ::setenv("TERM", "xterm", 1);
    ::execl(kLauncher.c_str(), kLauncher.c_str(), "--data", ".", "--date", "12/22/26",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  std::string shown;
  // Takes what is waiting without blocking. It also keeps the terminal's buffer from filling up,
  // which would stall the launcher in a write.
  auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
      shown.append(buffer, static_cast<std::size_t>(n));
  };
  termios before{};
  ASSERT_EQ(::tcgetattr(master, &before), 0);
  // The terminal must start with echo and line input on, or finding them on at the end would prove
  // nothing.
  ASSERT_TRUE((before.c_lflag & ECHO) && (before.c_lflag & ICANON));
  ASSERT_TRUE(Eventually([&] {
    drain();
    return shown.find("COMPANY") != std::string::npos;
  })) << "the sign-on screen did not come";
  termios during{};
  ASSERT_EQ(::tcgetattr(master, &during), 0);
  EXPECT_FALSE(during.c_lflag & ECHO) << "the run works in raw mode";

  // The child is killed and not the launcher, which has to survive to put the modes back.
  const pid_t run = RunOf(launcher);
  ASSERT_GT(run, 0);
  ::kill(run, SIGKILL);
  int status = 0;
  ASSERT_TRUE(Eventually([&] {
    drain();
    return ::waitpid(launcher, &status, WNOHANG) == launcher;
  }));
  // The launcher exits by itself and passes the signal on as 128 + 9 = 137.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGKILL);
  termios after{};
  ASSERT_EQ(::tcgetattr(master, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
  // Without output processing a newline moves down but not back to the left edge.
  EXPECT_TRUE(after.c_oflag & OPOST) << "no staircase";
  ::close(master);
}

// SIGTERM, SIGHUP or SIGINT to the launcher ends the run and removes its
// common-area directory; a launcher killed outright takes the run with it,
// and the next start removes the directory it left.
TEST(LauncherChecks, AKilledLauncherTakesTheRunWithIt) {
  if (!MenuBuilt()) GTEST_SKIP() << "the run starts at the main menu, which is not built";
  ScopedDataDir dir;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    pid_t run = 0;
    std::string runDirectory;
    {
      testing::PipedSession session("screens");
      ASSERT_FALSE(session.Screens().empty());
      run = RunOf(session.pid());
      ASSERT_GT(run, 0);
      // The directory has to be learnt while the run lives, since its environment can no longer be
      // read afterwards.
      ASSERT_TRUE(Eventually([&] { return !(runDirectory = RunDirectoryOf(run)).empty(); }));
      ASSERT_TRUE(std::filesystem::is_directory(runDirectory)) << runDirectory;
      ::kill(session.pid(), sig);
      EXPECT_TRUE(Eventually([&] { return !Alive(run); })) << "the run goes on after " << sig;
      // SIGKILL cannot be caught, so only the other three signals leave the launcher a chance to
      // clean up.
      if (sig != SIGKILL) {
        EXPECT_NE(session.Finish(), -1) << "the launcher ends after " << sig;
        EXPECT_FALSE(std::filesystem::exists(runDirectory)) << sig;
      }
    }
    // Keeps a run that outlived its launcher from staying behind after a failed check.
    if (Alive(run)) ::kill(run, SIGKILL);
    if (sig == SIGKILL) {
      EXPECT_TRUE(std::filesystem::exists(runDirectory)) << "nobody was left to remove it";
      // The leftover directory is checked before this start and again after it, which shows that
      // the new start removed it.
      EXPECT_EQ(testing::RunSession("").exitStatus, 3);
      EXPECT_FALSE(std::filesystem::exists(runDirectory)) << "the next start removes it";
    }
  }
}

}  // namespace
}  // namespace qm
