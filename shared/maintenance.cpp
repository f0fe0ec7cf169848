#include "shared/maintenance.h"

#include "files/ar_system.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "shared/slots.h"

namespace qm {

namespace {

// The state of the cycle while it runs.
struct Cycle {
  Program& p;
  const MaintenanceForm& form;
  MaintenanceOptions options;

  std::string typed;       // the key prompt's text
  std::string key;         // the key of the record worked on
  std::string recordCopy;  // the record as shown, to detect another user's change
  bool adding = false;
  bool changing = false;
  int startField = 0;

  Cycle(Program& program, const MaintenanceForm& f, const MaintenanceOptions& o)
      : p(program), form(f), options(o), typed(static_cast<std::size_t>(f.keyLength), ' ') {}

  const MaintenanceScripts& scripts() const { return form.scripts; }
};

enum class Step { kKeyPrompt, kLookUp };
enum class DeleteEnd { kBackToAccept, kDone, kLookUpAgain };

FileSlot& Slot(Cycle& c) {
  return c.p.files.slot(c.form.slot);
}

const std::string& ScriptOf(const Cycle& c, int number) {
  return c.p.Script.at(static_cast<std::size_t>(number));
}

void ClearTyped(Cycle& c) {
  c.typed.assign(static_cast<std::size_t>(c.form.keyLength), ' ');
}

// The key as the messages show it: without its trailing blanks.
std::string KeyText(const Cycle& c) {
  return std::string(TrimRight(c.key));
}

void Log(Cycle& c, ControlAction action) {
  if (c.p.report.ControlReport) c.form.log(action);
}

// The accept prompt: 'Y', 'N' or 'D', or 0 for ESC.
char AskAccept(Cycle& c) {
  std::string answer;
  InputText(c.p, ScriptOf(c, c.scripts().accept), answer, 1, "YND");
  const bool left = c.p.KeyCode > 1;
  RunScreen(c.p, ScriptOf(c, c.scripts().clearPrompt));
  return left ? '\0' : answer[0];
}

// Editing until the checks pass (true) or the user leaves the screen (false).
bool Edit(Cycle& c) {
  for (;;) {
    SetStartField(c.p.console, c.startField);
    if (!c.adding) c.changing = true;
    c.form.edit(c.adding);
    if (c.p.KeyCode > 1) return false;
    const auto failure = c.form.check();
    if (!failure) return true;
    ShowMessage(c.p, failure->message);
    c.startField = failure->field;
  }
}

// ------------------------------------------------------------------ saving

// The record must still be the one the user saw; false when the change has
// to be dropped (the message has been shown), with the next step.
bool StillAsShown(Cycle& c, Step& next) {
  Slot(c).KeyText = c.key;
  switch (RereadForUpdate(c.p, c.form.slot, c.recordCopy)) {
    case RereadResult::kUnchanged:
      return true;
    case RereadResult::kDeleted:
      next = Step::kKeyPrompt;
      return false;
    case RereadResult::kInUse:
    case RereadResult::kChanged:
      next = Step::kLookUp;
      return false;
  }
  return false;
}

Step SaveChange(Cycle& c) {
  Step next = Step::kKeyPrompt;
  if (!StillAsShown(c, next)) return next;
  FileSlot& s = Slot(c);
  const int put = c.form.put(s.RecText);
  if (put != 0) c.p.FileStatus = put;
  if (put != 0 || WriteRecord(c.p, c.form.slot) != 0) FailHeld(c.p, c.form.slot);
  UnlockRecord(c.p, c.form.slot);
  if (c.changing) Log(c, ControlAction::kChange);
  return Step::kKeyPrompt;
}

void SaveNew(Cycle& c) {
  FileSlot& s = Slot(c);
  std::string record = c.form.newRecord(c.key);
  RequireDone(c.p, c.form.put(record));
  s.KeyText = c.key;
  s.RecText = record;
  const int st = AddUniqueKey(c.p, c.form.slot);
  if (st == status::kKeyExists) {
    // Another user added the key since it was found missing. What was typed
    // stays on the screen; the prompt offers the key again, to be looked at.
    ShowMessage(c.p, c.form.noun + " " + KeyText(c) + " HAS JUST BEEN ADDED BY ANOTHER USER");
    return;
  }
  RequireDone(c.p, st);
  Log(c, ControlAction::kAdd);
  if (s.FileFull) {
    FileOpenFailure(c.p, c.form.slot);
    EndProgram(c.p);
  }
}

DeleteEnd Delete(Cycle& c) {
  Program& p = c.p;
  if (c.form.deleteRefusal) {
    if (const auto refusal = c.form.deleteRefusal()) {
      ShowMessage(p, *refusal);
      return DeleteEnd::kBackToAccept;
    }
  }
  const int sure = AskYesNo(p, ScriptOf(c, c.scripts().deleteQuestion), 0);
  // Clearing the question runs a script of its own, which resets KeyCode.
  const bool escaped = p.KeyCode > 1;
  RunScreen(p, ScriptOf(c, c.scripts().clearPrompt));
  if (escaped) return DeleteEnd::kBackToAccept;
  if (!sure) return DeleteEnd::kDone;
  // What the refusal checked was the record as shown; it is deleted only if
  // nobody has changed it since.
  Step next = Step::kKeyPrompt;
  if (!StillAsShown(c, next))
    return next == Step::kLookUp ? DeleteEnd::kLookUpAgain : DeleteEnd::kDone;
  if (DeleteRecord(p, c.form.slot) != 0) FailHeld(p, c.form.slot);
  UnlockRecord(p, c.form.slot);
  Log(c, ControlAction::kDelete);
  ClearTyped(c);
  return DeleteEnd::kDone;
}

// ----------------------------------------------------------- the cycle

Step OnFile(Cycle& c) {
  c.form.labels();
  RequireDone(c.p, ReadRecord(c.p, c.form.slot));
  c.recordCopy = Slot(c).RecText;
  c.form.take(c.recordCopy);
  c.form.show();
  for (;;) {
    const char answer = AskAccept(c);
    if (answer == '\0') return Step::kKeyPrompt;
    if (!c.options.allowChanges) {
      ShowMessage(c.p, "CHANGES AND DELETIONS NOT ALLOWED!");
      return Step::kKeyPrompt;
    }
    if (answer == 'Y') return SaveChange(c);
    if (answer == 'N') {
      if (!Edit(c)) return Step::kKeyPrompt;
      continue;
    }
    switch (Delete(c)) {
      case DeleteEnd::kBackToAccept:
        continue;
      case DeleteEnd::kDone:
        return Step::kKeyPrompt;
      case DeleteEnd::kLookUpAgain:
        return Step::kLookUp;
    }
  }
}

Step NotOnFile(Cycle& c) {
  Program& p = c.p;
  const int add = AskYesNo(p, ScriptOf(c, c.scripts().addQuestion), -1);
  if (p.KeyCode > 1) return Step::kKeyPrompt;
  if (!add) {
    ClearTyped(c);
    return Step::kKeyPrompt;
  }
  if (Slot(c).FileFull) {
    ShowMessage(p, "FILE IS FULL - NO ADDITIONS ALLOWED!");
    return Step::kKeyPrompt;
  }
  c.adding = true;
  c.form.take(c.form.newRecord(c.key));
  c.form.labels();
  for (;;) {
    if (!Edit(c)) return Step::kKeyPrompt;
    const char answer = AskAccept(c);
    if (answer == 'N') continue;
    if (answer == 'Y') SaveNew(c);
    return Step::kKeyPrompt;
  }
}

Step LookUp(Cycle& c) {
  RunScreen(c.p, ScriptOf(c, c.scripts().keyShown), {c.typed});
  Slot(c).KeyText = c.key;
  const int st = FindKey(c.p, c.form.slot, findmode::kExact);
  if (st == status::kKeyNotFound) return NotOnFile(c);
  RequireDone(c.p, st);
  return OnFile(c);
}

// The key as the prompt shows it from now on.
void TakeKey(Cycle& c, const std::string& key) {
  c.key = key;
  c.typed = key.substr(0, static_cast<std::size_t>(c.form.keyLength));
  if (c.form.keyChosen) c.form.keyChosen(key);
}

// The key prompt; false when the cycle starts again.
bool ReadKey(Cycle& c) {
  Program& p = c.p;
  std::string typed = c.typed;
  AllowListKey(p.console);
  OfferNextProgramKeys(p);
  InputText(p, ScriptOf(c, c.scripts().keyEntry), typed, c.form.keyLength);
  const bool listKey = p.KeyCode == p.common.ListKey;
  if (listKey || (p.KeyCode <= 1 && IsBlank(typed))) {
    const std::string start = IsBlank(typed) ? "" : c.form.keyOf(typed).value_or(typed);
    const std::string picked = PickFromFile(p, c.form.pick, start);
    if (p.KeyCode != 0) return false;
    typed = picked;
  } else if (p.KeyCode > 1) {
    SelectNextProgram(p);
    return false;
  }
  typed.resize(static_cast<std::size_t>(c.form.keyLength), ' ');
  c.typed = typed;
  const auto key = c.form.keyOf(typed);
  if (!key) {
    ShowMessage(p, c.form.invalidKey);
    return false;
  }
  TakeKey(c, *key);
  return true;
}

}  // namespace

MaintenanceOptions ArMaintenanceOptions(const std::string& arRecord) {
  return {.allowChanges = GetText(arRecord, arfield::kAllowChanges) != "N",
          .forceControlReports = GetFlag(arRecord, arfield::kForceControlReports) != 0};
}

void RunMaintenance(Program& p, const MaintenanceForm& form, const MaintenanceOptions& options,
                    const std::function<std::optional<std::string>()>& firstKey) {
  Cycle c(p, form, options);
  if (Slot(c).FileFull) ShowMessage(p, form.fileFullMessage);
  p.report.ReportWidth = 80;
  p.report.ReportTitle = p.common.ProgramTitle + " Control Report";
  AskControlReportOrLeave(p, options.forceControlReports,
                          ScriptOf(c, form.scripts.controlReportQuestion),
                          ScriptOf(c, form.scripts.paperPrompt));
  Step step = Step::kKeyPrompt;
  if (firstKey) {
    if (const auto key = firstKey()) {
      TakeKey(c, *key);
      step = Step::kLookUp;
    }
  }
  for (;;) {
    if (step == Step::kKeyPrompt) {
      c.adding = c.changing = false;
      c.startField = 0;
      if (!ReadKey(c)) continue;
    }
    step = LookUp(c);
  }
}

}  // namespace qm
