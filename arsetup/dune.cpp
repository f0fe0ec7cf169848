#include "arsetup/dune.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "arsetup/dune_screens.h"
#include "arsetup/gown.h"
#include "arsetup/install_plan.h"
#include "console/disk.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "shared/convert.h"
#include "shared/install.h"
#include "shared/messages.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace {

using namespace dune;

constexpr std::string_view kArModule = "AR";

struct InstallState {
  int stepCounter = 0;  // the steps finished: 0 to 3
  bool worksheetValues = false;
  bool pathMissing = false;  // the data path has gone: step 1 is to be run again
  std::string dataPath;
  ArFileCounts counts;
  ArOptions options;  // the defaults until the options step is accepted
};

const InstallFile& CountFile(int entry) {  // entry 1-6
  return kInstallFiles.at(
      static_cast<std::size_t>(kCountOrder.at(static_cast<std::size_t>(entry - 1))));
}

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

// A Y field whose answer counts only when it was not left with ESC.
bool AnsweredYes(Program& p, std::string_view script, int preset) {
  const int answer = AskYesNo(p, script, preset);
  return !Escaped(p) && answer != 0;
}

void SetInstallFlag(Program& p, char flag) {
  const int st = UpdateCompanyRecord(p, kCompanySlot, kCompanyHeaderKey, [&](std::string& header) {
    SetModuleFlag(header, kArModule, flag);
    return 0;
  });
  RequireDone(p, st);
}

// The end of the installation: the A/R flag back to "N" unless every step
// was run, then the main menu. Returns when the user chooses to stay.
void EndInstallation(Program& p, const InstallState& s) {
  if (s.stepCounter == kDiskSpaceStep || s.stepCounter == kOptionsStep) {
    OpenBox(p.console, kAbandonBox);
    int endNow = 0;
    RunScreen(p, kAbandonQuestion, {endNow});
    CloseBox(p.console, kAbandonBox);
    if (Escaped(p) || endNow == 0) return;
  }
  if (s.stepCounter != kCreateStep) {
    SetInstallFlag(p, 'N');
    p.common.ModuleCode = "MI";
  }
  ClearWorkArea(p.console);
  p.NextProgram = kMainMenu;
  EndProgram(p);
}

// Start: the header must exist and no other installation may be under way;
// the flag "C" marks this one. A module already installed is left alone.
void ClaimInstallation(Program& p, InstallState& s) {
  char found = ' ';
  const int st = UpdateCompanyRecord(p, kCompanySlot, kCompanyHeaderKey, [&](std::string& header) {
    found = ModuleFlag(header, kArModule);
    if (found != 'C' && found != 'Y' && found != 'I') SetModuleFlag(header, kArModule, 'C');
    return 0;
  });
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + p.common.CompanyId);
    EndProgram(p);
  }
  if (st != 0) {
    ShowMessage(p, p.common.FileInUseText);
    EndProgram(p);
  }
  if (found == 'Y' || found == 'I') {
    ShowMessage(p, "MODULE ALREADY INSTALLED FOR THIS COMPANY");
    EndProgram(p);
  }
  if (found == 'C') {
    ShowMessage(p, p.common.InstallBusyText);
    EndInstallation(p, s);
  }
}

void LoadWorksheet(Program& p, InstallState& s) {
  if (const auto w = ReadWorksheet(WorksheetFileName(p.common.CompanyId))) {
    s.dataPath = w->dataPath;
    s.counts = w->counts;
    s.worksheetValues = true;
  }
}

// ---- Step 1: CALCULATE DISK SPACE REQUIREMENTS -----------------------------

std::string CurrentDirectoryPreset() {
  std::string current;
  if (GetCurrentDirectory(current) != 0 || current.size() > kDataPathWidth)
    return std::string(kCurrentDirectoryShort);
  return current;
}

// The directory of the data files; created when the user wants it. False:
// ESC.
bool AskDataPath(Program& p, InstallState& s) {
  // A path that has gone is offered again, so that it can be created.
  std::string preset = s.worksheetValues || s.pathMissing ? s.dataPath : CurrentDirectoryPreset();
  for (;;) {
    std::string typed = preset;
    typed.resize(kDataPathWidth, ' ');
    InputText(p, kPathPrompt, typed, static_cast<int>(kDataPathWidth));
    if (Escaped(p)) return false;
    preset.clear();  // a path refused is asked for again from an empty field
    const std::string path = DataPathPrefix(typed);
    if (!DataDirectoryReady(p, path, kCreatePathQuestion)) continue;
    s.dataPath = path;
    std::string shown = path;
    RunScreen(p, kPathShown, {shown});
    return true;
  }
}

// One count (entry 1-6). False: ESC, back to the entry before.
bool AskCount(Program& p, InstallState& s, int entry) {
  const InstallFile& f = CountFile(entry);
  return AskFileCount(p, kCountPrompts.at(static_cast<std::size_t>(entry - 1)), f.bytesPerRecord,
                      s.counts.*f.count);
}

// The total and its ACCEPT question. False: N or ESC.
bool AcceptTotalSpace(Program& p, const InstallState& s) {
  RunScreen(p, "[M1901KL]You will need " + std::to_string(TotalSpace(s.counts)) +
                   " bytes for your Accounts Receivable files<>");
  return AnsweredYes(p, kSpaceAccept, -1);
}

void FinishDiskSpace(InstallState& s) {
  s.stepCounter = std::max(s.stepCounter, 1);
  s.pathMissing = false;
}

void CalculateDiskSpace(Program& p, InstallState& s) {
  if (s.worksheetValues && !s.pathMissing) {
    const int review = AskYesNo(p, kReviewQuestion, 0);
    if (Escaped(p)) return;
    if (review == 0) {
      FinishDiskSpace(s);
      return;
    }
  }
  for (std::string_view line : kDiskSpaceIntro) RunScreen(p, line);
  constexpr int kPathEntry = 0;
  constexpr int kTotalEntry = 1 + static_cast<int>(kCountPrompts.size());
  int entry = kPathEntry;
  for (;;) {
    if (entry == kPathEntry) {
      if (!AskDataPath(p, s)) return;
      entry = 1;
    } else if (entry < kTotalEntry) {
      entry += AskCount(p, s, entry) ? 1 : -1;
    } else if (AcceptTotalSpace(p, s)) {
      FinishDiskSpace(s);
      return;
    } else {
      entry = kGlTransfersEntry;
    }
  }
}

// ---- Step 2: SET MODULE OPTIONS --------------------------------------------

void SetModuleOptions(Program& p, InstallState& s) {
  if (s.stepCounter == 0) {
    ShowMessage(p, kRunDiskSpaceFirst);
    return;
  }
  RunOptionScreens(p, kInstallationRules, s.options, [&](const ArOptions& accepted) {
    s.options = accepted;
    s.stepCounter = std::max(s.stepCounter, 2);
    return true;
  });
}

// ---- Step 3: CREATE NEW DATA FILES -----------------------------------------

bool ConfirmFileSizes(Program& p, const InstallState& s) {
  for (std::string_view line : kCreateIntro) RunScreen(p, line);
  for (int entry = 1; entry <= static_cast<int>(kCountOrder.size()); ++entry) {
    const int count = s.counts.*CountFile(entry).count;
    RunScreen(p,
              "[M" + TwoDigits(kFirstCountRow + entry - 1) + "44]" + std::to_string(count) + "<>");
  }
  RunScreen(p, kCreateAdvice);
  return AnsweredYes(p, kCreateAccept, -1);
}

// Creates one data file; an existing one is kept unless the user has it
// deleted. False: the disk is full (the partly created file is removed), or
// something that is not a plain file stands under the name.
bool CreateDataFile(Program& p, const InstallState& s, const InstallFile& f) {
  const std::string name = InstallFileName(f, s.dataPath, s.options.generation, p.common.CompanyId);
  const CreateResult made =
      CreateDataFile(p, name, f.description, f.recordLength, FileBlocks(f, s.counts.*f.count));
  return made == CreateResult::kCreated || made == CreateResult::kKept;
}

// The worksheet keeps the path and the counts for the next time; the files
// are made either way, so a worksheet that cannot be written is only told.
void SaveWorksheet(Program& p, const InstallState& s) {
  const std::string name = WorksheetFileName(p.common.CompanyId);
  const PlainFileProblem problem = WriteWorksheet(name, Worksheet{s.dataPath, s.counts});
  if (problem == PlainFileProblem::kNone) return;
  const char* why = problem == PlainFileProblem::kSymbolicLink   ? "IT IS A SYMBOLIC LINK"
                    : problem == PlainFileProblem::kNotPlainFile ? "IT IS NOT A PLAIN FILE"
                    : problem == PlainFileProblem::kNoPermission ? "NO PERMISSION"
                    : problem == PlainFileProblem::kNoRoom       ? "THE DISK IS FULL"
                                                                 : "IT CANNOT BE WRITTEN";
  ShowMessage(p, "WORKSHEET FILE " + name + " NOT WRITTEN - " + why);
}

// Replaces any A/R system record by the new one, under the write lock.
bool StoreSystemRecord(Program& p, const std::string& record) {
  FileSlot& slot = p.files.slot(kCompanySlot);
  if (WriteLock(p.fileServices, slot.FileHandle) != 0) return false;
  slot.LockHeld = true;
  slot.KeyText = std::string(kArKey);
  int st = FindKey(p, kCompanySlot, findmode::kExact);
  if (st == 0) st = DeleteRecord(p, kCompanySlot);
  if (st == 0 || st == status::kKeyNotFound) {
    slot.KeyText = std::string(kArKey);
    slot.RecText = record;
    st = AddUniqueKey(p, kCompanySlot);
  }
  UnlockRecord(p, kCompanySlot);
  return st == 0;
}

void CreateDataFiles(Program& p, InstallState& s) {
  if (s.stepCounter < kOptionsStep) {
    ShowMessage(p, s.stepCounter == 0 ? kRunDiskSpaceFirst : kRunOptionsFirst);
    return;
  }
  if (!ConfirmFileSizes(p, s)) return;
  // The data directory may have gone since it was given (or since the
  // worksheet was written): nothing is created, and the first step is
  // offered again for the path. The steps already run stay run.
  if (CheckDirectory(s.dataPath) != 0) {
    ShowMessage3(p, "PATH " + s.dataPath + " NOT FOUND", kPathMissingAdvice,
                 p.common.PressEnterText);
    s.pathMissing = true;
    return;
  }
  for (const InstallFile& f : kInstallFiles)
    if (!CreateDataFile(p, s, f)) return;
  std::string record;
  RequireDone(p, NewArRecord(s.dataPath, s.counts, s.options, p.common.AmountConstants, record));
  if (!StoreSystemRecord(p, record)) {
    ShowMessage(p, "ERROR CREATING ACCOUNTS RECEIVABLE SYSTEM FILE RECORD");
    return;
  }
  SetInstallFlag(p, 'Y');
  SaveWorksheet(p, s);
  s.stepCounter = kCreateStep;
}

// ---- The installation list ----------------------------------------------------

// The list opens on the next step to run (on the first while the data path
// is to be given again).
std::vector<std::string> InstallationList(const InstallState& s) {
  std::vector<std::string> list{std::string(kListHeader)};
  const int next = s.pathMissing ? kDiskSpaceStep : std::min(s.stepCounter + 1, 3);
  list[0].replace(3, 2, TwoDigits(next));
  for (std::string_view row : kListRows) list.emplace_back(row);
  return list;
}

}  // namespace

void RunDune(Program& p) {
  StartUp(p, {.banner = kBanner, .companyOpenMode = kOpenShared, .keepCompanyFile = true});
  // Started from the installation menu, whose help file is not the A/R one:
  // the screens are the A/R options', and so are their help lines.
  SetHelpFile(p.console, kArHelpFile);
  InstallState s;
  ClaimInstallation(p, s);
  LoadWorksheet(p, s);
  for (;;) {
    ClearWorkArea(p.console);
    std::vector<std::string> list = InstallationList(s);
    const int choice = ShowList(p, list);
    CloseList(p, list);
    switch (choice) {
      case kDiskSpaceStep:
        CalculateDiskSpace(p, s);
        break;
      case kOptionsStep:
        SetModuleOptions(p, s);
        break;
      case kCreateStep:
        CreateDataFiles(p, s);
        if (s.stepCounter == kCreateStep) EndInstallation(p, s);
        break;
      case key::kListBack:
      case key::kListTopMenu:
        EndInstallation(p, s);
        break;
      default:
        break;  // a page key: the list again
    }
  }
}

}  // namespace qm
