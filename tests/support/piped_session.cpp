#include "tests/support/piped_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/testing.h"

namespace qm::testing {

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(10);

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
  int fds[2];
  if (::pipe(fds) != 0) return;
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
    ::close(fds[0]);
    ::close(fds[1]);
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
  for (auto until = std::chrono::steady_clock::now() + kPatience;
       Screens().empty() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(kPoll);
}

PipedSession::~PipedSession() {
  if (keys_ >= 0) ::close(keys_);
  if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool PipedSession::Type(const std::string& keys) {
  if (keys_ < 0) return false;
  typed_ += CountKeys(keys);
  if (::write(keys_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return false;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    const std::vector<std::string> screens = Screens();
    if (static_cast<int>(screens.size()) >= typed_ + 1 && screens.back().size() >= 25 * 81 - 1)
      return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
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
    if (!lastKeys.empty()) {
      [[maybe_unused]] const ssize_t n = ::write(keys_, lastKeys.data(), lastKeys.size());
    }
    ::close(keys_);
    keys_ = -1;
  }
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return -1;
}

}  // namespace qm::testing
