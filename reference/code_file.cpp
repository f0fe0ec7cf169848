/*
 * Runs the shared maintenance cycle for a code file by filling in the parts of the caller's form
 * that do not depend on the file: script numbers, label drawing, key tracking and the control
 * report entry. A program calls FillCycleScripts first, adds its own scripts, and then hands its
 * form to RunCodeFile.
 */
#include "reference/code_file.h"

#include "shared/convert.h"
#include "shared/report.h"

namespace qm::reference {

namespace {

using namespace codescript;

void Log(Program& p, const CodeFileForm& form, const std::string& key, ControlAction action) {
  // Indexed by the enum's value, so the order must follow ControlAction.
  static constexpr const char* kVerbs[] = {"ADD A ", "CHANGE A ", "DELETE A "};
  ControlEntry entry;
  entry.action = action;
  entry.title = kVerbs[static_cast<int>(action)] + form.noun;
  entry.keyHeading = form.keyHeading;
  entry.key = TrimRight(key);  // the code as the report shows it
  entry.fields = form.controlFields();
  // A delete prints the stored values in both columns, whatever the current values hold.
  if (action == ControlAction::kDelete)
    for (ControlField& f : entry.fields) f.current = f.original;
  PrintControlEntry(p, entry);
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

void RunCodeFile(Program& p, CodeFileForm form, const MaintenanceOptions& options) {
  form.scripts = {.controlReportQuestion = kControlReportQuestion,
                  .paperPrompt = kPaperPrompt,
                  .accept = kAccept,
                  .clearPrompt = kClearPrompt,
                  .deleteQuestion = kDeleteQuestion,
                  .keyEntry = kCodeEntry,
                  .keyShown = kCodeShown,
                  .addQuestion = kAddQuestion};
  form.labels = [&p] { RunScreen(p, p.Script.at(kLabels)); };
  std::string key;  // of the code worked on
  // The callbacks share key and form by reference; both live in this frame, which lasts as long as
  // RunMaintenance runs. The key is set here before log can print it.
  form.keyChosen = [&key](const std::string& chosen) { key = chosen; };
  form.log = [&p, &form, &key](ControlAction action) { Log(p, form, key, action); };
  RunMaintenance(p, form, options);
}

}  // namespace qm::reference
