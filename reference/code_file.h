// The maintenance of a small code file, shared by the sales tax maintenance
// (TERN) and the G/L distribution maintenance (LARK): the control report
// questions, the code prompt with its pick list, the add question, the
// record screen with ACCEPT (Y/N) and D to delete, the re-read before a
// change, the add that refuses a code another user has just added, and an
// entry on the control report for every saved add, change and delete. The
// program supplies its screens and what its record holds; the cycle does
// the rest, in the way customer maintenance does it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/control_entry.h"
#include "shared/frame.h"
#include "shared/picklist.h"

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

// Where "('ESC' TO END)" stands in the paper prompt (1-based), and its width:
// blanked when ESC there does not end the program.
constexpr int kPaperEscapeColumn = 56;
constexpr int kPaperEscapeWidth = 14;

// The scripts the cycle owns, into p.Script (which grows to hold
// `scriptCount` scripts).
void FillCycleScripts(Program& p, int scriptCount);

// The first check the record on screen fails: the message and the screen
// field (1-based) where editing resumes.
struct EditFailure {
  std::string message;
  int field = 0;
  bool operator==(const EditFailure&) const = default;
};

// What one code file's program gives the cycle.
struct CodeFileForm {
  int slot = 1;                 // the code file's slot, open read/write
  int codeLength = 1;           // characters of the code prompt
  PickSpec pick;                // the pick list on the list key (or ENTER on a blank code)
  std::string fileFullMessage;  // shown at start when no more codes can be added
  std::string noun;             // "SALES TAX CODE": "ADD A " + noun on the report
  std::string keyHeading;       // the report's heading over the code
  std::string invalidCode;      // the message for a typed code that is none

  // The key of a typed code; nothing when the text is no code of the file.
  std::function<std::optional<std::string>(std::string_view typed)> keyOf;
  // The record of a new code.
  std::function<std::string(const std::string& key)> newRecord;
  // The record's values become those on screen and those as read.
  std::function<void(std::string_view record)> take;
  // Shows the values on screen, nothing edited.
  std::function<void()> show;
  // One run of the edit screen over the values on screen (KeyCode as ended).
  std::function<void()> edit;
  // The checks of the values on screen, in their order.
  std::function<std::optional<EditFailure>()> check;
  // The values on screen into the record: 0, or a status when one does not fit.
  std::function<int(std::string& record)> put;
  // The report's lines of the record: each field's current and original value.
  std::function<std::vector<ControlField>()> controlFields;
  // Why the code shown may not be deleted (the message), or nothing.
  std::function<std::optional<std::string>()> deleteRefusal;
};

struct CodeFileOptions {
  bool allowChanges = true;          // ALLOW CHANGES/DELETIONS
  bool forceControlReports = false;  // FORCE CONTROL REPORTS
};

// The control report questions, then the code cycle until the user leaves
// through SELECT NEXT PROGRAM (it never returns).
[[noreturn]] void RunCodeFile(Program& p, const CodeFileForm& form, const CodeFileOptions& options);

}  // namespace qm::reference
