// A run of the real system (build/quillmark) that takes its keys from a pipe,
// so that a test can type a few keys, look at the screens, change the files
// or start a second user's run, and then type on.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

// Keys in the key-file notation: a character, "{{" or a name in braces.
int CountKeys(std::string_view keys);

class PipedSession {
 public:
  // build/quillmark --data . --date 12/22/26 --keys - --screens <screensFile>
  // --printer PRINTER.TXT, then the extra arguments; standard error goes to
  // <screensFile>.errors.
  explicit PipedSession(std::string screensFile, const std::vector<std::string>& extraArgs = {});
  ~PipedSession();
  PipedSession(const PipedSession&) = delete;
  PipedSession& operator=(const PipedSession&) = delete;

  // Types the keys and waits until the run has taken them all and waits for
  // the next key (each key taken is followed by one screen); false when it
  // does not get there within ten seconds.
  bool Type(const std::string& keys);
  std::vector<std::string> Screens() const;
  std::string LastScreen() const;
  bool AnyScreenHas(std::string_view text) const;
  std::string Errors() const;
  // Closes the keys and returns the exit status; -1 when the run does not end.
  int Finish(const std::string& lastKeys = "");
  pid_t pid() const { return pid_; }

 private:
  std::string screensFile_;
  pid_t pid_ = -1;
  int keys_ = -1;
  int typed_ = 0;
};

}  // namespace qm::testing
