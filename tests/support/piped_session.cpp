#include "tests/support/piped_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <thread>

#include "console/console.h"
#include "tests/support/testing.h"

namespace qm::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(5);

// A screen of the screens file is written row by row: it is whole once its
// 25 lines of 80 characters are there.
bool Whole(const std::string& screen) {
  return screen.size() >= 25 * 81 - 1;
}

// Writes all the keys; false when the run no longer reads them. A run that
// has ended has closed its end of the pipe: the write then fails with EPIPE
// instead of killing the test with SIGPIPE.
bool WriteKeys(int fd, std::string_view keys) {
  if (fd < 0) return false;
  sigset_t pipeSignal;
  sigset_t before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  bool written = true;
  while (!keys.empty()) {
    const ssize_t n = ::write(fd, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!written && errno == EPIPE) {
    const timespec now{};
    sigtimedwait(&pipeSignal, nullptr, &now);  // the SIGPIPE of this write
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return written;
}

}  // namespace

int CountKeys(std::string_view keys) {
  int n = 0;
  for (std::size_t i = 0; i < keys.size(); ++i, ++n) {
    if (keys[i] != '{') continue;
    if (i + 1 < keys.size() && keys[i + 1] == '{') {
      ++i;
      continue;
    }
    i = keys.find('}', i);
  }
  return n;
}

PipedSession::PipedSession(std::string screensFile, const std::vector<std::string>& extraArgs)
    : screensFile_(std::move(screensFile)) {
  // The first screen of this run, not one left by an earlier run.
  ::unlink(screensFile_.c_str());
  // Close-on-exec: a session started later must not keep this one's key pipe
  // open, or closing it would never end this run.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string launcher = std::string(QM_BUILD_DIR) + "/quillmark";
  std::vector<std::string> args = {launcher,     "--data",    ".",          "--date",
                                   kRunDate,     "--keys",    "-",          "--screens",
                                   screensFile_, "--printer", "PRINTER.TXT"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  const std::string errors = screensFile_ + ".errors";
  // Built before the fork: the child only execs.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(fds[0], STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(launcher.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[0]);
  keys_ = fds[1];
  // The first screen: the run is waiting for its first key.
  for (const auto until = Clock::now() + kPatience; Clock::now() < until;) {
    const bool ended = Ended();
    const std::vector<std::string> screens = Screens();
    if ((!screens.empty() && Whole(screens.back())) || ended) break;
    std::this_thread::sleep_for(kPoll);
  }
}

PipedSession::~PipedSession() {
  if (keys_ >= 0) ::close(keys_);
  if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool PipedSession::Ended() const {
  siginfo_t ended{};
  return pid_ <= 0 ||
         (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid != 0);
}

bool PipedSession::Type(const std::string& keys) {
  typed_ += CountKeys(keys);
  if (!WriteKeys(keys_, keys)) return false;
  for (const auto until = Clock::now() + kPatience; Clock::now() < until;) {
    // Ended before the screens are read: the last screen of a run that has
    // ended is not taken for one that waits.
    const bool ended = Ended();
    const std::vector<std::string> screens = Screens();
    if (static_cast<int>(screens.size()) >= typed_ + 1 && Whole(screens.back())) return true;
    if (ended) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

void PipedSession::TypeAhead(const std::string& keys) {
  typed_ += CountKeys(keys);
  if (!WriteKeys(keys_, keys)) ADD_FAILURE() << "the run no longer reads its keys: " << keys;
}

std::vector<std::string> PipedSession::Screens() const {
  return SplitScreens(ReadWholeFile(screensFile_));
}

std::string PipedSession::LastScreen() const {
  const std::vector<std::string> screens = Screens();
  return screens.empty() ? "" : screens.back();
}

bool PipedSession::AnyScreenHas(std::string_view text) const {
  for (const std::string& s : Screens())
    if (ScreenHas(s, text)) return true;
  return false;
}

std::string PipedSession::Errors() const {
  return ReadWholeFile(screensFile_ + ".errors");
}

int PipedSession::Finish(const std::string& lastKeys) {
  if (keys_ >= 0) {
    WriteKeys(keys_, lastKeys);  // a run that has ended already takes none
    ::close(keys_);
    keys_ = -1;
  }
  for (const auto until = Clock::now() + kPatience; pid_ > 0 && Clock::now() < until;) {
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return -1;
}

PipedProgram::PipedProgram(Program program, ProgramBody body) : program_(std::move(program)) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  keysIn_ = fds[0];
  keysOut_ = fds[1];
  screensFd_ = ::open("screens.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::setenv("QM_KEYS_FD", std::to_string(keysIn_).c_str(), 1);
  ::setenv("QM_SCREENS_FD", std::to_string(screensFd_).c_str(), 1);
  program_.console = OpenConsoleFromEnvironment();
  ::unsetenv("QM_KEYS_FD");
  ::unsetenv("QM_SCREENS_FD");
  thread_ = std::thread([this, body = std::move(body)] { outcome_ = RunProgram(program_, body); });
}

PipedProgram::~PipedProgram() {
  Finish();
  ::close(keysIn_);
  ::close(screensFd_);
}

bool PipedProgram::Type(const std::string& keys) {
  typed_ += CountKeys(keys);
  if (!WriteKeys(keysOut_, keys)) return false;
  for (const auto until = Clock::now() + kPatience; Clock::now() < until;) {
    const std::vector<std::string> screens = Screens();
    if (static_cast<int>(screens.size()) >= typed_ + 1 && Whole(screens.back())) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

std::vector<std::string> PipedProgram::Screens() const {
  return SplitScreens(ReadWholeFile("screens.txt"));
}

RunOutcome PipedProgram::Finish(const std::string& lastKeys) {
  if (keysOut_ >= 0) {
    WriteKeys(keysOut_, lastKeys);  // a run that has ended already takes none
    ::close(keysOut_);
    keysOut_ = -1;
  }
  if (thread_.joinable()) thread_.join();
  return outcome_;
}

pid_t PipedSession::ProgramPid() const {
  if (pid_ <= 0) return -1;
  std::istringstream children(ReadWholeFile("/proc/" + std::to_string(pid_) + "/task/" +
                                            std::to_string(pid_) + "/children"));
  pid_t child = -1;
  return children >> child ? child : -1;
}

}  // namespace qm::testing
