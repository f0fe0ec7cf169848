/*
 * Maintains the company header record: the company's own fields on one path, the module flags on
 * the other. The main list offers both, and any other choice goes to SelectNextProgram. Each path
 * reads the header into the shared Rook state, works out the change from that copy and writes it
 * through RewriteHeader, which goes ahead only while the record on file still matches the copy.
 * ReadHeader must therefore run before RewriteHeader, and only a change that was written reaches
 * the control report.
 */
#include "utilities/rook.h"

#include <memory>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/system_record.h"
#include "shared/company_records.h"
#include "shared/company_screen.h"
#include "shared/control_entry.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"
#include "utilities/rook_screens.h"

namespace qm {

namespace rook {

namespace {

// kModuleCodes must hold at least this many two-character codes, because ModuleCodeAt cuts them
// out by position. ModuleFlags also takes a row above this number as leaving the list.
constexpr int kModuleCount = 8;
constexpr std::size_t kModuleNameWidth = 20;

// The working state of one run of company information maintenance.
struct Rook {
  Program& p;
  explicit Rook(Program& program) : p(program) {}

  std::string header;  // the company header as last read
  bool passwordCleared = false;
  int moduleRow = 1;  // the module list's row to preselect
  int mainRow = 1;
};

// The index counts from 0, so 3 takes the two characters at offset 6. List rows count from 1,
// which is why ModuleFlags passes row - 1.
std::string ModuleCodeAt(int index) {
  return std::string(kModuleCodes.substr(static_cast<std::size_t>(2 * index), 2));
}

std::string ModuleName(std::string_view moduleCode) {
  return UpperCase(ModuleTitleOf(moduleCode));
}

std::string FlagMeaning(char flag) {
  switch (flag) {
    case 'Y':
      return "INSTALLED";
    case 'N':
      return "NOT INSTALLED";
    case 'I':
      return "DEACTIVATED";
    case 'C':
      return "INSTALLATION NOT FINISHED";
    default:
      return "UNKNOWN FLAG";
  }
}

std::string FlagText(char flag) {
  return std::string(1, flag) + " " + FlagMeaning(flag);
}

// The header as it stands in the file now, into r.header: false (the
// message shown) when it cannot be read.
bool ReadHeader(Rook& r) {
  Program& p = r.p;
  const int st = ReadCompanyRecord(p, kCompanySlot, kCompanyHeaderKey);
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  // Every other failure gets this message, not just a missing record. r.header then keeps its
  // earlier contents.
  if (st != 0) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + p.common.CompanyId + " NOT FOUND");
    return false;
  }
  r.header = p.files.slot(kCompanySlot).RecText;
  return true;
}

// Rewrites the header with `change` applied, if nobody has changed it since
// it was read into r.header; true when written (r.header is then the new one).
bool RewriteHeader(Rook& r, const std::function<void(std::string&)>& change) {
  Program& p = r.p;
  FileSlot& s = p.files.slot(kCompanySlot);
  s.KeyText = std::string(kCompanyHeaderKey);
  // Any result but kUnchanged ends here with nothing written, and the callers then log nothing.
  if (RereadForUpdate(p, kCompanySlot, r.header) != RereadResult::kUnchanged) return false;
  // The change goes into the record just reread in the slot, not into r.header, which still serves
  // as the copy for comparison.
  change(s.RecText);
  if (WriteRecord(p, kCompanySlot) != 0) FailHeld(p, kCompanySlot);
  // ChangeCompany takes the banner name and the logged values from r.header afterwards, so it has
  // to hold the text just written.
  r.header = s.RecText;
  UnlockRecord(p, kCompanySlot);
  return true;
}

void Log(Rook& r, ControlEntry entry) {
  if (!r.p.report.ControlReport) return;
  entry.action = ControlAction::kChange;
  PrintControlEntry(r.p, entry);
}

// ------------------------------------------------------------ the company

std::vector<ControlField> CompanyFields(const CompanyHeaderFields& now,
                                        const CompanyHeaderFields& before) {
  // The values must stand in the order of kReportLabels, since the loop below pairs them by index;
  // one moved here would print under another label.
  auto values = [](const CompanyHeaderFields& f) {
    return std::array<std::string, kReportLabels.size()>{
        f.name,          f.address1,     f.address2,   f.address3, f.glAccountSize,
        f.topOfFormCode, f.compressCode, f.expandCode, f.resetCode};
  };
  const auto current = values(now);
  const auto original = values(before);
  std::vector<ControlField> fields;
  for (std::size_t i = 0; i < kReportLabels.size(); ++i)
    fields.push_back({std::string(kReportLabels[i]), current[i], original[i]});
  return fields;
}

void ChangeCompany(Rook& r) {
  Program& p = r.p;
  if (!ReadHeader(r)) return;
  RunScreen(p, kClearWorkArea);
  const CompanyHeaderFields before = CompanyHeaderFieldsOf(r.header);
  CompanyHeaderFields f = before;
  const bool accepted = RunCompanyScreen(p, f);
  RunScreen(p, kClearWorkArea);
  if (!accepted) return;
  // The fields are first put into a trial copy, which shows whether they fit and whether anything
  // differs before the record is touched.
  std::string changed = r.header;
  RequireDone(p, PutCompanyHeaderFields(f, changed));
  if (changed == r.header) return;  // nothing to write, nothing to log
  if (!RewriteHeader(r, [&](std::string& header) {
        // The fields fitted the copy read; the header on file is that copy.
        static_cast<void>(PutCompanyHeaderFields(f, header));
      }))
    return;
  // The banner shows the name now on file (all 25 positions, so that a
  // shorter name leaves nothing of the old one).
  RunScreen(p, "[W06M0227]" + CompanyNameOf(r.header) + "[H]<>");
  // The new values are taken from the rewritten header rather than from the screen, so the report
  // shows what was stored.
  Log(r, {.title = "CHANGE COMPANY INFORMATION",
          .keyHeading = "COMPANY",
          .key = p.common.CompanyId,
          .fields = CompanyFields(CompanyHeaderFieldsOf(r.header), before)});
}

// ---------------------------------------------------------- module flags

// The A/R controller password, when one is set, once a run.
bool PasswordCleared(Rook& r) {
  Program& p = r.p;
  if (r.passwordCleared) return true;
  std::string ar;
  const int st = FindCompanyRecord(p, kArKey, ar);
  // A missing A/R record or an empty file counts as no password set. Any other failure stops below
  // and leaves passwordCleared false, so the next attempt looks again.
  const std::string password = st == 0 ? GetText(ar, sysfield::kControllerPassword) : "";
  if (st != 0 && st != status::kKeyNotFound && st != status::kFileEmpty) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  if (IsBlank(password)) return r.passwordCleared = true;
  OpenBox(p.console, kPasswordBox);
  for (int attempt = 1; attempt <= kPasswordTries; ++attempt) {
    std::string typed;
    InputText(p, kPasswordPrompt, typed, kPasswordLength);
    // Leaving the prompt ends the loop without clearing the password; ModuleFlags then returns to
    // the main list.
    if (p.KeyCode > 1) break;
    if (PasswordMatches(typed, password)) {
      CloseBox(p.console, kPasswordBox);
      return r.passwordCleared = true;
    }
    if (attempt == kPasswordTries) {
      CloseBox(p.console, kPasswordBox);
      ShowMessage(p, "ACCESS DENIED");
      EndProgram(p);
    }
    ShowMessage(p, "INVALID PASSWORD");
  }
  CloseBox(p.console, kPasswordBox);
  return false;
}

std::vector<std::string> ModuleList(const Rook& r) {
  std::string header(kModuleListHeader);
  // Positions 3 and 4 of the list header carry the row to preselect, so the cursor returns to the
  // module last chosen.
  header.replace(3, 2, TwoDigits(r.moduleRow));
  std::vector<std::string> list{header};
  for (int m = 0; m < kModuleCount; ++m) {
    const std::string code = ModuleCodeAt(m);
    list.push_back(" " + code + "  " + FixedWidth(ModuleName(code), kModuleNameWidth) + "  " +
                   FlagText(ModuleFlag(r.header, code)) + std::string(kModuleRowHelp));
  }
  return list;
}

// Only the two cases that return have their own wording. kUseInstallation does not get this far,
// because ChangeFlag returns before asking.
std::string ChangeQuestion(FlagChange change, const std::string& name) {
  switch (change) {
    case FlagChange::kDeactivate:
      return "DEACTIVATE " + name + " (Y/N):";
    case FlagChange::kReactivate:
      return "REACTIVATE " + name + " (Y/N):";
    case FlagChange::kMarkInstalled:
    case FlagChange::kUseInstallation:
      break;
  }
  return "MARK " + name + " AS INSTALLED (Y/N):";
}

// Asks whether to make the change: true for Y.
bool ConfirmChange(Rook& r, FlagChange change, const std::string& name) {
  Program& p = r.p;
  const std::string question = ChangeQuestion(change, name);
  // The answer field moves with the length of the module name: a 30-character question puts it at
  // column 32. Two digits are enough for questions of up to 97 characters.
  const std::string column = TwoDigits(static_cast<int>(question.size()) + 2);
  const int yes = AskYesNo(p,
                           std::string(kQuestionStart) + question + "[H]<Y00" + column + "01" +
                               std::string(kQuestionHelp) + ">",
                           0);
  // A key code above 1 counts as a refusal, whatever answer came back.
  const bool confirmed = p.KeyCode <= 1 && yes != 0;
  RunScreen(p, kClearQuestion);
  return confirmed;
}

void ChangeFlag(Rook& r, const std::string& code) {
  Program& p = r.p;
  // The old flag is kept from before the rewrite, because the report entry needs both values once
  // r.header has changed.
  const char flag = ModuleFlag(r.header, code);
  const FlagChange change = FlagChangeFor(code, flag);
  const std::string name = ModuleName(code);
  if (change == FlagChange::kUseInstallation) {
    ShowMessage(p, (flag == 'C' ? "FINISH THE INSTALLATION OF " : "INSTALL ") + name +
                       " ON THE MODULE INSTALLATION MENU");
    return;
  }
  if (!ConfirmChange(r, change, name)) return;
  const char newFlag = NewFlag(change);
  if (!RewriteHeader(r, [&](std::string& header) { SetModuleFlag(header, code, newFlag); })) return;
  Log(r, {.title = "CHANGE A MODULE FLAG",
          .keyHeading = "MODULE",
          .key = code,
          .fields = {{std::string(kFlagLabel), FlagText(newFlag), FlagText(flag)}}});
  std::string system;
  // The flag is already written at this point, so the message only informs and undoes nothing.
  if (change == FlagChange::kMarkInstalled && FindCompanyRecord(p, code, system) != 0)
    ShowMessage(p, "NO " + code + " SYSTEM RECORD YET: ITS MENU OPENS ONCE THE MODULE HAS ONE");
}

void ModuleFlags(Rook& r) {
  Program& p = r.p;
  if (!PasswordCleared(r)) return;
  for (;;) {
    // Reading again on each pass makes the list show the flag just changed and gives RewriteHeader
    // a fresh copy to compare.
    if (!ReadHeader(r)) return;
    std::vector<std::string> list = ModuleList(r);
    const int row = ShowList(p, list);
    if (row < 1 || row > kModuleCount) {
      CloseList(p, list);
      return;
    }
    // The question stands below the list, which stays on the screen.
    r.moduleRow = row;
    ChangeFlag(r, ModuleCodeAt(row - 1));
    CloseList(p, list);
  }
}

// ------------------------------------------------------------ the run

void MainList(Rook& r) {
  Program& p = r.p;
  std::string header(kMainListHeader);
  header.replace(3, 2, TwoDigits(r.mainRow));
  std::vector<std::string> list{header};
  for (std::string_view row : kMainRows) list.emplace_back(row);
  OfferNextProgramKeys(p);
  const int row = ShowList(p, list);
  CloseList(p, list);
  // Only the two rows handled here are remembered; any other result would not be a row to
  // preselect.
  if (row == kChangeCompanyRow || row == kModuleFlagsRow) r.mainRow = row;
  if (row == kChangeCompanyRow) {
    ChangeCompany(r);
  } else if (row == kModuleFlagsRow) {
    ModuleFlags(r);
  } else {
    SelectNextProgram(p);
  }
}

}  // namespace

FlagChange FlagChangeFor(std::string_view moduleCode, char flag) {
  if (flag == 'Y') return FlagChange::kDeactivate;
  if (flag == 'I') return FlagChange::kReactivate;
  return InstalledHere(moduleCode) ? FlagChange::kUseInstallation : FlagChange::kMarkInstalled;
}

char NewFlag(FlagChange change) {
  return change == FlagChange::kDeactivate ? 'I' : 'Y';
}

bool InstalledHere(std::string_view moduleCode) {
  return moduleCode == "AR" || moduleCode == "SI";
}

// Case and trailing blanks don't count, so "abc " matches "ABC". An all-blank text is erased
// completely, because npos + 1 is 0, and a blank stored password matches nothing.
bool PasswordMatches(std::string_view typed, std::string_view stored) {
  std::string a = UpperCase(typed);
  std::string b = UpperCase(stored);
  a.erase(a.find_last_not_of(' ') + 1);
  b.erase(b.find_last_not_of(' ') + 1);
  return !b.empty() && a == b;
}

}  // namespace rook

void RunRook(Program& p) {
  using namespace rook;
  auto r = std::make_shared<Rook>(p);
  // The company file stays open in slot 1, read/write: its header is what
  // the program changes.
  StartUp(p, {.banner = kBanner,
              .companyOpenMode = kOpenShared,
              .keepCompanyFile = true,
              .readHeader = true});
  // Without the help set the fields simply show no help lines.
  static_cast<void>(SetHelpFile(p.console, kHelpSet));
  p.report.ReportWidth = 80;
  p.report.ReportTitle = p.common.ProgramTitle + " Control Report";
  AskControlReport(
      p, false, kControlReportQuestion, kPaperPrompt, [&p] { SelectNextProgram(p); },
      NextProgramKeys(p.common));
  RunScreen(p, kClearWorkArea);
  // The loop has no exit of its own. The same Rook serves each pass, which is how the cleared
  // password and the preselected rows last for the whole run.
  for (;;) MainList(*r);
}

}  // namespace qm
