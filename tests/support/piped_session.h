// A run of the real system (build/quillmark) that takes its keys from a pipe,
// driven as a person would: a test types a few keys, looks at the screens,
// changes the files, starts a second user's run or kills the program, and
// then types on. Each key the run takes is followed by exactly one screen,
// written when the run waits for the next key.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/frame.h"

namespace qm::testing {

// Keys in the key-file notation: a character, "{{" or a name in braces.
int CountKeys(std::string_view keys);

class PipedSession {
 public:
  // build/quillmark --data . --date 12/22/26 --keys - --screens <screensFile>
  // --printer PRINTER.TXT, then the extra arguments (a later --printer wins);
  // standard error goes to <screensFile>.errors. Returns once the first
  // screen is there (or the run has ended).
  explicit PipedSession(std::string screensFile = "screens",
                        const std::vector<std::string>& extraArgs = {});
  ~PipedSession();
  PipedSession(const PipedSession&) = delete;
  PipedSession& operator=(const PipedSession&) = delete;

  // Types the keys and waits until the run has taken them all and waits for
  // the next key; false when the run ends first or does not get there within
  // ten seconds.
  bool Type(const std::string& keys);
  // Types the keys and returns at once: the run goes on by itself (a long
  // run to be killed in the middle, two runs at the same moment).
  void TypeAhead(const std::string& keys);
  std::vector<std::string> Screens() const;
  std::string LastScreen() const;
  bool AnyScreenHas(std::string_view text) const;
  std::string Errors() const;
  // Types the last keys, closes the pipe and returns the exit status; -1
  // when the run does not end within ten seconds.
  int Finish(const std::string& lastKeys = "");
  // The launcher, and the program it runs at the moment (its child) or -1.
  pid_t pid() const { return pid_; }
  pid_t ProgramPid() const;

 private:
  bool Ended() const;

  std::string screensFile_;
  pid_t pid_ = -1;
  int keys_ = -1;
  int typed_ = 0;
};

// A program run in-process on a thread of its own, in the same way: its
// console reads the keys from a pipe and writes its screens to "screens.txt"
// in the current directory, each key taken followed by one screen.
class PipedProgram {
 public:
  // The program as the test prepared it (its common area, its system
  // directory); its console is replaced by the piped one. Returns at once.
  PipedProgram(Program program, ProgramBody body);
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // Types the keys and waits until the program has taken them all and waits
  // for the next key; false when it does not get there within ten seconds.
  bool Type(const std::string& keys);
  std::vector<std::string> Screens() const;
  // Types the last keys and closes the pipe: the run ends when it wants a
  // key no more. Returns how it ended.
  RunOutcome Finish(const std::string& lastKeys = "");

 private:
  int keysOut_ = -1;
  int keysIn_ = -1;
  int screensFd_ = -1;
  int typed_ = 0;
  Program program_;
  RunOutcome outcome_;
  std::thread thread_;
};

}  // namespace qm::testing
