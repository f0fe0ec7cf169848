#include "reference/code_file.h"

#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "shared/slots.h"

namespace qm::reference {

namespace {

using namespace codescript;

// The state of the cycle while it runs.
struct Cycle {
  Program& p;
  const CodeFileForm& form;
  CodeFileOptions options;

  std::string typed;       // the code prompt's text
  std::string key;         // the key of the code worked on
  std::string recordCopy;  // the record as shown, to detect another user's change
  bool adding = false;
  bool changing = false;
  int startField = 0;

  Cycle(Program& program, const CodeFileForm& f, const CodeFileOptions& o)
      : p(program), form(f), options(o), typed(static_cast<std::size_t>(f.codeLength), ' ') {}
};

enum class Step { kCodePrompt, kLookUp };
enum class DeleteEnd { kBackToAccept, kDone, kLookUpAgain };

FileSlot& Slot(Cycle& c) {
  return c.p.files.slot(c.form.slot);
}

const std::string& ScriptOf(const Cycle& c, int number) {
  return c.p.Script.at(static_cast<std::size_t>(number));
}

// The code as the report and the messages show it: the key without its
// trailing blanks.
std::string CodeText(const Cycle& c) {
  std::string code = c.key;
  code.erase(code.find_last_not_of(' ') + 1);
  return code;
}

void AskReportQuestions(Cycle& c) {
  Program& p = c.p;
  std::string& paper = p.Script.at(kPaperPrompt);
  const bool forced = c.options.forceControlReports;
  if (!forced) paper.replace(kPaperEscapeColumn - 1, kPaperEscapeWidth, kPaperEscapeWidth, ' ');
  AskControlReport(p, forced, ScriptOf(c, kControlReportQuestion), paper,
                   [&p] { SelectNextProgram(p); });
}

void Log(Cycle& c, ControlAction action) {
  if (!c.p.report.ControlReport) return;
  static constexpr const char* kVerbs[] = {"ADD A ", "CHANGE A ", "DELETE A "};
  ControlEntry entry;
  entry.action = action;
  entry.title = kVerbs[static_cast<int>(action)] + c.form.noun;
  entry.keyHeading = c.form.keyHeading;
  entry.key = CodeText(c);
  entry.fields = c.form.controlFields();
  if (action == ControlAction::kDelete)
    for (ControlField& f : entry.fields) f.current = f.original;
  PrintControlEntry(c.p, entry);
}

// The accept prompt: 'Y', 'N' or 'D', or 0 for ESC.
char AskAccept(Cycle& c) {
  std::string answer;
  InputText(c.p, ScriptOf(c, kAccept), answer, 1, "YND");
  const bool left = c.p.KeyCode > 1;
  RunScreen(c.p, ScriptOf(c, kClearPrompt));
  return left ? '\0' : answer[0];
}

// Editing until the checks pass (true) or the user leaves the screen (false).
bool Edit(Cycle& c) {
  for (;;) {
    SetStartField(c.p.console, c.startField);
    if (!c.adding) c.changing = true;
    c.form.edit();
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
      next = Step::kCodePrompt;
      return false;
    case RereadResult::kInUse:
    case RereadResult::kChanged:
      next = Step::kLookUp;
      return false;
  }
  return false;
}

Step SaveChange(Cycle& c) {
  Step next = Step::kCodePrompt;
  if (!StillAsShown(c, next)) return next;
  FileSlot& s = Slot(c);
  const int put = c.form.put(s.RecText);
  if (put != 0) c.p.FileStatus = put;
  if (put != 0 || WriteRecord(c.p, c.form.slot) != 0) FailHeld(c.p, c.form.slot);
  UnlockRecord(c.p, c.form.slot);
  if (c.changing) Log(c, ControlAction::kChange);
  return Step::kCodePrompt;
}

void SaveNew(Cycle& c) {
  FileSlot& s = Slot(c);
  std::string record = c.form.newRecord(c.key);
  RequireDone(c.p, c.form.put(record));
  s.KeyText = c.key;
  s.RecText = record;
  const int st = AddUniqueKey(c.p, c.form.slot);
  if (st == status::kKeyExists) {
    // Another user added the code since it was found missing; the prompt
    // offers it again, to be looked at.
    ShowMessage(c.p, c.form.noun + " " + CodeText(c) + " HAS JUST BEEN ADDED BY ANOTHER USER");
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
  const int sure = AskYesNo(p, ScriptOf(c, kDeleteQuestion), 0);
  RunScreen(p, ScriptOf(c, kClearPrompt));
  if (p.KeyCode > 1) return DeleteEnd::kBackToAccept;
  if (!sure) return DeleteEnd::kDone;
  Step next = Step::kCodePrompt;
  if (!StillAsShown(c, next))
    return next == Step::kLookUp ? DeleteEnd::kLookUpAgain : DeleteEnd::kDone;
  if (DeleteRecord(p, c.form.slot) != 0) FailHeld(p, c.form.slot);
  UnlockRecord(p, c.form.slot);
  Log(c, ControlAction::kDelete);
  c.typed.assign(static_cast<std::size_t>(c.form.codeLength), ' ');
  return DeleteEnd::kDone;
}

// ----------------------------------------------------------- the cycle

Step OnFile(Cycle& c) {
  RunScreen(c.p, ScriptOf(c, kLabels));
  RequireDone(c.p, ReadRecord(c.p, c.form.slot));
  c.recordCopy = Slot(c).RecText;
  c.form.take(c.recordCopy);
  c.form.show();
  for (;;) {
    const char answer = AskAccept(c);
    if (answer == '\0') return Step::kCodePrompt;
    if (!c.options.allowChanges) {
      ShowMessage(c.p, "CHANGES AND DELETIONS NOT ALLOWED!");
      return Step::kCodePrompt;
    }
    if (answer == 'Y') return SaveChange(c);
    if (answer == 'N') {
      if (!Edit(c)) return Step::kCodePrompt;
      continue;
    }
    switch (Delete(c)) {
      case DeleteEnd::kBackToAccept:
        continue;
      case DeleteEnd::kDone:
        return Step::kCodePrompt;
      case DeleteEnd::kLookUpAgain:
        return Step::kLookUp;
    }
  }
}

Step NotOnFile(Cycle& c) {
  Program& p = c.p;
  const int add = AskYesNo(p, ScriptOf(c, kAddQuestion), -1);
  if (p.KeyCode > 1) return Step::kCodePrompt;
  if (!add) {
    c.typed.assign(static_cast<std::size_t>(c.form.codeLength), ' ');
    return Step::kCodePrompt;
  }
  if (Slot(c).FileFull) {
    ShowMessage(p, "FILE IS FULL - NO ADDITIONS ALLOWED!");
    return Step::kCodePrompt;
  }
  c.adding = true;
  RunScreen(p, ScriptOf(c, kLabels));
  c.form.take(c.form.newRecord(c.key));
  for (;;) {
    if (!Edit(c)) return Step::kCodePrompt;
    const char answer = AskAccept(c);
    if (answer == 'N') continue;
    if (answer == 'Y') SaveNew(c);
    return Step::kCodePrompt;
  }
}

Step LookUp(Cycle& c) {
  RunScreen(c.p, ScriptOf(c, kCodeShown), {c.typed});
  Slot(c).KeyText = c.key;
  const int st = FindKey(c.p, c.form.slot, findmode::kExact);
  if (st == status::kKeyNotFound) return NotOnFile(c);
  RequireDone(c.p, st);
  return OnFile(c);
}

// The code prompt; false when the cycle starts again.
bool ReadCode(Cycle& c) {
  Program& p = c.p;
  std::string typed = c.typed;
  AllowListKey(p.console);
  InputText(p, ScriptOf(c, kCodeEntry), typed, c.form.codeLength);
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
  typed.resize(static_cast<std::size_t>(c.form.codeLength), ' ');
  c.typed = typed;
  const auto key = c.form.keyOf(typed);
  if (!key) {
    ShowMessage(p, c.form.invalidCode);
    return false;
  }
  c.key = *key;
  c.typed = key->substr(0, static_cast<std::size_t>(c.form.codeLength));
  return true;
}

}  // namespace

void FillCycleScripts(Program& p, int scriptCount) {
  std::vector<std::string>& s = p.Script;
  s.resize(static_cast<std::size_t>(scriptCount));
  s[kControlReportQuestion] =
      "[M0301KH]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
  s[kPaperPrompt] =
      "[M0501KH]SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)[H]<I004401>";
  s[kAccept] = "[M20011H]ACCEPT (Y/N):     (D=DELETE)[H]<C001701157>";
  s[kClearPrompt] = "[M2001S50]<>";
  s[kDeleteQuestion] = "[M2001KHB]DELETE (Y/N):[H]<Y001501185>";
}

void RunCodeFile(Program& p, const CodeFileForm& form, const CodeFileOptions& options) {
  Cycle c(p, form, options);
  if (Slot(c).FileFull) ShowMessage(p, form.fileFullMessage);
  p.report.ReportWidth = 80;
  p.report.ReportTitle = p.common.ProgramTitle + " Control Report";
  AskReportQuestions(c);
  for (Step step = Step::kCodePrompt;;) {
    if (step == Step::kCodePrompt) {
      c.adding = c.changing = false;
      c.startField = 0;
      if (!ReadCode(c)) continue;
    }
    step = LookUp(c);
  }
}

}  // namespace qm::reference
