// A small screen on the terminal backend, for looking at the console in a
// real terminal and for measuring what it writes (terminal_bytes.sh).
// Keys: ENTER moves through the fields, F2 opens a list, F3 starts the probe
// again in place of itself (as a hand-over does), ESC ends.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"

namespace {

constexpr std::string_view kForm =
    "[M0301KH]CUSTOMER ID........:[H][R]NAME...............:[R]CREDIT LIMIT.......:"
    "[R]LAST SALE..........:[R]TAXABLE (Y/N)......:"
    "<A032106A042125Q052112D062108Y072101>";

void ShowList(qm::Console& c) {
  std::vector<std::string> list = {"01Y00021100720600204ABCD<< SELECT TERMS >", " A - NET 30",
                                   " B - NET 60", " C - 2% 10 NET 30", " D - CASH"};
  const int row = qm::ShowList(c, list);
  qm::CloseList(c, list);
  qm::RunScreen(c, "[M1601K]LIST RESULT: " + std::to_string(row) + "<>");
}

// F3 starts the probe again in place of itself, as a hand-over does.
[[noreturn]] void HandOverToItself() {
  char self[] = "/proc/self/exe";
  char* args[] = {self, nullptr};
  ::execv(self, args);
  std::_Exit(1);
}

void Run(qm::Console& c) {
  qm::OpenBox(c, "060401010480<>");
  qm::RunScreen(c, "[W06M0101]PROBE V4.20[M0012S45M0030]CONSOLE PROBE<>");
  std::string id, name;
  int limit = 0, sale = -18263, taxable = -1;
  for (;;) {
    qm::AllowListKey(c);
    const int code = qm::RunScreen(c, kForm, {id, name, limit, sale, taxable});
    if (code == qm::key::kEscCode) return;
    if (code == qm::key::NextProgramKey) HandOverToItself();
    if (code == qm::key::ListKey) {
      ShowList(c);
      continue;
    }
    std::string pressed;
    qm::OpenBox(c, "101015052275<>");
    qm::RunScreen(c, "[W10M0402KH]ACCEPTED: " + name + "<I043601>", {pressed});
    qm::CloseBox(c, "101015052275<>");
  }
}

}  // namespace

int main() {
  try {
    qm::Console c = qm::OpenConsoleFromEnvironment();
    Run(c);
    qm::ShutdownConsole(c);
  } catch (const std::exception& e) {
    std::cerr << "console_probe: " << e.what() << "\n";
    return 1;
  } catch (const qm::KeysExhausted&) {
    std::cerr << "keys exhausted\n";
    return 3;
  }
  return 0;
}
