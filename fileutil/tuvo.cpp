#include "fileutil/tuvo.h"

#include <string>
#include <vector>

#include "console/disk.h"
#include "files/company.h"
#include "files/system_record.h"
#include "fileutil/tuvo_screens.h"
#include "fileutil/tuvo_state.h"
#include "shared/company_records.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace tuvo {

namespace {

// The top-menu key of a list: straight back to the main menu.
[[noreturn]] void ToMainMenu(Program& p) {
  p.KeyCode = p.common.ListKey + 8;
  p.common.ProgramQueue.clear();
  SelectNextProgram(p);
  EndProgram(p);
}

// A choice from one of the program's lists: the row chosen (1-based), 0 for
// ESC, -1 for a page key (the list again). F10 goes to the main menu.
int Choose(Program& p, std::vector<std::string> list) {
  OfferKeys(p.console, {.mainMenu = true});
  const int result = ShowList(p, list);
  CloseList(p, list);
  if (result >= 1 && result < static_cast<int>(list.size())) return result;
  if (result == key::kListTopMenu) ToMainMenu(p);
  return result == key::kListBack ? 0 : -1;
}

std::string CompanyHeader(Program& p) {
  const int st = ReadCompanyRecord(p, kCompanySlot, kCompanyHeaderKey);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + p.common.CompanyId + " NOT FOUND");
    EndProgram(p);
  }
  if (st != 0) ErrorHandler(p);
  return p.files.slot(kCompanySlot).RecText;
}

std::vector<std::string> ModuleList() {
  std::string header(kModulesHead);
  for (const Module& m : kModules) header += m.letter;
  std::vector<std::string> list{header + std::string(kModulesTitle)};
  for (std::string_view row : kModuleRows) list.emplace_back(row);
  return list;
}

// The module's system record and the values taken from it; false with the
// message shown when the module cannot be worked on.
bool TakeModule(Tuvo& t, const Module& m) {
  Program& p = t.p;
  const std::string& company = p.common.CompanyId;
  const auto flagAt = static_cast<std::size_t>(m.flagPosition - 1);
  if (t.m.header.size() <= flagAt || t.m.header[flagAt] != 'Y') {
    ShowMessage(p, std::string(m.title) + " NOT installed for company " + company);
    return false;
  }
  const int st = ReadCompanyRecord(p, kCompanySlot, m.systemKey);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, std::string(m.systemKey) + " SYSTEM FILE FOR " + company);
    return false;
  }
  if (st != 0) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  t.m.module = &m;
  t.m.systemRecord = p.files.slot(kCompanySlot).RecText;
  t.m.path = DataPathOf(t.m.systemRecord);
  t.m.generation = GenerationOf(t.m.systemRecord);
  std::int64_t clusters = 0;
  std::int64_t bytesPerCluster = 0;
  t.m.freeBytes = DiskFreeSpace(DriveOf(t.m.path), clusters, bytesPerCluster) == 0
                      ? clusters * bytesPerCluster
                      : 0;
  return true;
}

// Options S and L work on files that are there: every file of the option but
// the module's transfer file must exist.
bool FilesPresent(Tuvo& t, Option option) {
  const Module& m = *t.m.module;
  for (const DataFile* f : FilesFor(m.letter, option)) {
    if (IsTransferFile(m, *f) || FileExists(NameOf(t, *f)) == 0) continue;
    Tell(t.p, std::string(f->description) + " NOT FOUND IN " + t.m.path, kCannotRun);
    return false;
  }
  return true;
}

void RunOption(Tuvo& t, Option option) {
  switch (option) {
    case Option::kSizes:
      RunSizes(t);
      break;
    case Option::kLocations:
      RunLocations(t);
      break;
    case Option::kCreate:
      RunCreate(t);
      break;
  }
}

void SelectModules(Tuvo& t, Option option) {
  Program& p = t.p;
  for (;;) {
    RunScreen(p, kClearBelowTitle);
    t.m = ModuleWork{};
    t.m.header = CompanyHeader(p);
    const int row = Choose(p, ModuleList());
    if (row == 0) return;
    if (row < 0) continue;
    const Module& m = kModules.at(static_cast<std::size_t>(row - 1));
    if (!TakeModule(t, m)) continue;
    if (option != Option::kCreate && !FilesPresent(t, option)) continue;
    RunOption(t, option);
  }
}

}  // namespace

// ---------------------------------------------------------------- shared steps

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

void Tell(Program& p, std::string_view line1, std::string_view line2) {
  ShowMessage3(p, line1, line2, p.common.PressEnterText);
}

bool ReadSystemRecord(Tuvo& t, std::string& record) {
  Program& p = t.p;
  const std::string_view key = t.m.module->systemKey;
  const int st = ReadCompanyRecord(p, kCompanySlot, key);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, std::string(key) + " SYSTEM FILE FOR " + p.common.CompanyId);
    return false;
  }
  if (st != 0) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  record = p.files.slot(kCompanySlot).RecText;
  return true;
}

bool UpdateSystemRecord(Tuvo& t, const std::function<int(std::string&)>& change) {
  Program& p = t.p;
  const std::string_view key = t.m.module->systemKey;
  const int st = UpdateCompanyRecord(p, kCompanySlot, key, [&](std::string& record) {
    const int changed = change(record);
    if (changed == 0) t.m.systemRecord = record;
    return changed;
  });
  if (st == 0) return true;
  if (st == status::kKeyNotFound) {
    ShowMessage(p, std::string(key) + " SYSTEM FILE FOR " + p.common.CompanyId);
  } else {
    ShowMessage(p, p.common.FileInUseText);
  }
  return false;
}

void CloseSlot(Program& p, int slot) {
  FileSlot& s = p.files.slot(static_cast<std::size_t>(slot));
  if (s.FileHandle == 0) return;
  s.LockHeld = false;
  // Nothing is held for update here: what the release and the close report
  // cannot change what the caller goes on with.
  (void)UnlockRecord(p.fileServices, s.FileHandle);
  (void)CloseFile(p.fileServices, s.FileHandle);
  s.FileHandle = 0;
}

std::string NameOf(const Tuvo& t, const DataFile& f) {
  return NameIn(t, f, t.m.path);
}

std::string NameIn(const Tuvo& t, const DataFile& f, std::string_view path) {
  return DataFileNameOf(f, path, t.m.generation, t.p.common.CompanyId);
}

int PutInPlace(const std::string& name, const std::string& newFile, const std::string& backup,
               const FileClaim* heldClaim) {
  FileClaim claim;
  if (heldClaim == nullptr || !heldClaim->held) {
    const int st = ClaimFile(name, claim);
    if (st != 0 && st != status::kNotFound) return st;
  }
  const bool oldThere = FileExists(name) == 0;
  if (!backup.empty() && oldThere) {
    if (const int st = DeleteDiskFile(backup); st != 0 && st != status::kNotFound) return st;
    if (const int st = LinkDiskFile(name, backup); st != 0) return st;
  }
  return ReplaceDiskFile(newFile, name);
}

}  // namespace tuvo

void RunTuvo(Program& p) {
  using namespace tuvo;
  // The company file stays in slot 1: the options rewrite the modules'
  // system records in it.
  StartUp(p, {.banner = kBanner,
              .companyOpenMode = kOpenShared,
              .keepCompanyFile = true,
              .readHeader = true});
  // Without the help set the fields simply show no help lines.
  (void)SetHelpFile(p.console, kHelpSet);
  Tuvo t(p);
  for (;;) {
    ClearWorkArea(p.console);
    std::vector<std::string> list{std::string(kOptionsHeader)};
    for (std::string_view row : kOptionRows) list.emplace_back(row);
    const int chosen = Choose(p, list);
    if (chosen == 0) EndProgram(p);
    if (chosen < 0) continue;
    const auto row = static_cast<std::size_t>(chosen - 1);
    RunScreen(p, OptionTitleScript(kOptionRows.at(row)));
    SelectModules(t, static_cast<Option>(row));
  }
}

}  // namespace qm
