// The SYSTEM ERROR detail and running an external program.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.h"
#include "console/disk.h"
#include "console/impl.h"

namespace qm {
namespace {

// Reports an error code in a box and runs a child program, in both cases borrowing the screen and
// then giving it back. ShowErrorDetail turns the code into text through ErrorText, waits for one
// key and returns it raw. RunExternal suspends the backend around the child process and presents
// the unchanged virtual screen afterwards.
constexpr int kErrorWindow = 10;
constexpr std::string_view kSystemErrorBox = "101005052275< SYSTEM ERROR >";

std::string_view KeyedFileStatusText(int code) {
  switch (code) {
    case 101:
      return "NO PREVIOUS KEY: THE BEGINNING OF THE FILE WAS REACHED.";
    case 102:
      return "NO NEXT KEY: THE END OF THE FILE WAS REACHED.";
    case 103:
      return "THE FILE IS EMPTY.";
    case 105:
      return "THE KEY WAS NOT FOUND IN THE FILE.";
    case 111:
      return "THE KEY OR THE FILE ALREADY EXISTS.";
    case 115:
      return "THERE IS NO RECORD AT THIS PLACE IN THE FILE.";
    case 121:
      return "THE FILE IS FULL.";
    default:
      // Codes between 101 and 121 without a case of their own, such as 104, end here.
      return "THE KEYED FILE SERVICES RETURNED AN UNEXPECTED STATUS.";
  }
}

// A plain explanation of an error code.
std::string_view ErrorText(int code) {
  if (code == 5) return "A FILE OR RECORD IS IN USE BY ANOTHER WORKSTATION.";
  if (code >= 101 && code <= 121) return KeyedFileStatusText(code);
  if (code == 122) return "THE DISK IS FULL.";
  if (code == 129) return "NO PERMISSION TO USE A DATA FILE OR ITS DIRECTORY.";
  if (code == 130) return "A LINK OR SPECIAL FILE STANDS WHERE A DATA FILE SHOULD BE.";
  if (code == 127) return "A DATA FILE IS DAMAGED OR IS NOT A KEYED FILE.";
  if (code == 72) return "THE PRINTER IS NOT READY OR THE REPORT COULD NOT BE WRITTEN.";
  return "AN UNEXPECTED ERROR OCCURRED.";
}

bool HasOpenBox(const ConsoleImpl& c, int number) {
  for (const auto& b : c.boxes)
    if (b.geometry.number == number) return true;
  return false;
}

}  // namespace

int ShowErrorDetail(Console& c, int code) {
  auto& impl = *c.impl;
  // Remembered so that only a box opened by this call is closed again; one that was already open
  // stays.
  const bool openHere = !HasOpenBox(impl, kErrorWindow);
  if (openHere) OpenBox(c, kSystemErrorBox);
  RunScreen(c, "[W10M0203KH]ERROR CODE " + std::to_string(code) + "[H][M0403K]" +
                   std::string(ErrorText(code)) +
                   "[M0803KH]PRESS ESC TO END THE RUN - ANY OTHER KEY TO END THIS PROGRAM[H]<>");
  // Must come before WaitForKey, which is what shows the screen.
  ShowBottomLine(impl, " ESC=End the run  Any other key=End this program");
  const int k = WaitForKey(impl);
  if (openHere) CloseBox(c, kSystemErrorBox);
  // The result is the raw key, not a KeyCode: ESC gives 27 rather than 2, and F3 gives 317.
  return k == key::Esc ? 27 : k == key::Enter ? 13 : k;
}

// The program is looked for in the system directory, then as named; it is
// started directly (no shell), with the terminal given to it meanwhile.
// Returns its exit status, 127 when it cannot be started.
int RunExternal(Console& c, const std::string& program) {
  auto& impl = *c.impl;
  std::string path = program;
  if (program.find('/') == std::string::npos && !impl.systemDir.empty() &&
      FileExists(impl.systemDir + "/" + program) == 0)
    path = impl.systemDir + "/" + program;
  else if (program.find('/') == std::string::npos)
    path = "./" + program;
  // Checked before the terminal is handed over, so a missing or non-executable program leaves the
  // screen undisturbed.
  if (FileExists(path) != 0 || ::access(path.c_str(), X_OK) != 0) return 127;
  // Comes before the fork, so the child starts with the terminal already released.
  impl.backend.suspend();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The program gets its path as the only argument. If execv returns, _exit ends the child
    // without running the parent's exit handlers or flushing its copied buffers.
    char* const argv[] = {path.data(), nullptr};
    ::execv(path.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  // Stands when fork fails; the backend is still resumed below.
  int result = 127;
  if (pid > 0) {
    // A signal can interrupt the wait while the child is still running, so it is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that exits with 3 gives 3; one killed by signal 9 gives 137.
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  impl.backend.resume();
  Present(impl);
  return result;
}

}  // namespace qm
