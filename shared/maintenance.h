// The maintenance cycle of a keyed file, one record at a time, shared by
// customer maintenance (BIRK) and the code files (TERN, LARK): the control
// report questions, the key prompt with its pick list, the add question, the
// record screen with ACCEPT (Y/N) and D to delete, the re-read before a
// change or a delete, the add that refuses a key another user has just
// added, and a log entry for every saved add, change and delete. The program
// supplies its screens and what its record holds; the cycle does the rest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/control_entry.h"
#include "shared/frame.h"
#include "shared/picklist.h"

namespace qm {

// The first check the record on screen fails: the message and the screen
// field (1-based) where editing resumes.
struct EditFailure {
  std::string message;
  int field = 0;
  bool operator==(const EditFailure&) const = default;
};

// The cycle's scripts, by their numbers in p.Script.
struct MaintenanceScripts {
  int controlReportQuestion = 0;
  int paperPrompt = 0;  // with "('ESC' TO END)" at kPaperEscapeColumn
  int accept = 0;       // a C field taking Y, N or D
  int clearPrompt = 0;  // clears the accept and delete questions
  int deleteQuestion = 0;
  int keyEntry = 0;     // the key prompt with its one field
  int keyShown = 0;     // the same with the key shown, not edited
  int addQuestion = 0;  // "... NOT ON FILE  ADD (Y/N):"
};

// What one file's program gives the cycle.
struct MaintenanceForm {
  int slot = 1;       // the file's slot, open read/write
  int keyLength = 1;  // characters of the key prompt
  PickSpec pick;      // the pick list on the list key (or ENTER on a blank key)
  MaintenanceScripts scripts;
  std::string fileFullMessage;  // shown at start when no more records can be added
  std::string noun;             // "CUSTOMER": "CUSTOMER C1 HAS JUST BEEN ADDED ..."
  std::string invalidKey;       // the message for a typed text that is no key

  // The key of a typed text; nothing when the text is no key of the file.
  std::function<std::optional<std::string>(std::string_view typed)> keyOf;
  // The record of a new key.
  std::function<std::string(const std::string& key)> newRecord;
  // The record's values become those on screen and those as read.
  std::function<void(std::string_view record)> take;
  // The record screen's labels, before a record is shown or a new one edited.
  std::function<void()> labels;
  // Shows the values on screen, nothing edited.
  std::function<void()> show;
  // One run of the edit screen over the values on screen (KeyCode as ended);
  // adding: the record is a new one.
  std::function<void(bool adding)> edit;
  // The checks of the values on screen, in their order.
  std::function<std::optional<EditFailure>()> check;
  // The values on screen into the record: 0, or a status when one does not fit.
  std::function<int(std::string& record)> put;
  // A saved add, change or delete, while the control report is on.
  std::function<void(ControlAction action)> log;
  // Why the record shown may not be deleted (the message), or nothing.
  std::function<std::optional<std::string>()> deleteRefusal;
  // Told every key chosen at the key prompt (may be empty).
  std::function<void(const std::string& key)> keyChosen;
};

struct MaintenanceOptions {
  bool allowChanges = true;          // ALLOW CHANGES/DELETIONS
  bool forceControlReports = false;  // FORCE CONTROL REPORTS
};
// The options as the A/R system record sets them.
MaintenanceOptions ArMaintenanceOptions(const std::string& arRecord);

// The control report questions, then the cycle until the user leaves
// through SELECT NEXT PROGRAM (it never returns). firstKey, when given, runs
// after the questions: a key to look up before the first prompt (it shows
// the prompt's label), or nothing.
[[noreturn]] void RunMaintenance(Program& p, const MaintenanceForm& form,
                                 const MaintenanceOptions& options,
                                 const std::function<std::optional<std::string>()>& firstKey = {});

}  // namespace qm
