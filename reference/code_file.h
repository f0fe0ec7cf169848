// The maintenance of a small code file, shared by the sales tax maintenance
// (TERN) and the G/L distribution maintenance (LARK): the maintenance cycle
// (shared/maintenance.h) over the code file, with the cycle's own scripts
// and an entry with the ORIGINAL VALUE column on the control report for
// every saved add, change and delete.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shared/control_entry.h"
#include "shared/frame.h"
#include "shared/maintenance.h"

namespace qm::reference {

// Script numbers. The cycle fills 1-5 itself (FillCycleScripts); the program
// fills the others, from kCodeEntry on.
namespace codescript {
constexpr int kControlReportQuestion = 1;
constexpr int kPaperPrompt = 2;
constexpr int kAccept = 3;
constexpr int kClearPrompt = 4;
constexpr int kDeleteQuestion = 5;
// The program's scripts.
constexpr int kCodeEntry = 6;  // the code prompt with its one field
constexpr int kCodeShown = 7;  // the same with the code shown, not edited
// The record screen's labels; they erase the add question (row 3 from
// column 40) and every row below the code.
constexpr int kLabels = 8;
constexpr int kAddQuestion = 9;  // "... NOT ON FILE  ADD (Y/N):" at row 3 column 40
constexpr int kFirstOwn = 10;    // the program's further scripts
}  // namespace codescript

// The scripts the cycle owns, into p.Script (which grows to hold
// `scriptCount` scripts).
void FillCycleScripts(Program& p, int scriptCount);

// What one code file's program gives the cycle: the form of the maintenance
// cycle (its scripts, labels and log are the cycle's own) and what its control
// report entries print.
struct CodeFileForm : MaintenanceForm {
  std::string keyHeading;  // the report's heading over the code
  // The report's lines of the record: each field's current and original value.
  std::function<std::vector<ControlField>()> controlFields;
};

// The control report questions, then the code cycle until the user leaves
// through SELECT NEXT PROGRAM (it never returns).
[[noreturn]] void RunCodeFile(Program& p, CodeFileForm form, const MaintenanceOptions& options);

}  // namespace qm::reference
