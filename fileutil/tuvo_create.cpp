// Option C, create empty data files: the chosen files of the module are made
// anew, empty, at their current sizes. Each new file is built beside the old
// one and put in its place in one step, with the old file claimed
// meanwhile: a file in use elsewhere is left alone, and a creation stopped
// half-way leaves the old file as it was.
#include <memory>
#include <string>
#include <vector>

#include "console/dates.h"
#include "console/disk.h"
#include "files/company.h"
#include "files/keyed.h"
#include "files/payroll.h"
#include "fileutil/tuvo_screens.h"
#include "fileutil/tuvo_state.h"
#include "shared/company_records.h"
#include "shared/messages.h"
#include "shared/slots.h"

namespace qm::tuvo {

namespace {

constexpr int kEmployeeSlot = 2;

long long CurrentSize(const Tuvo& t, const DataFile& f) {
  if (f.followsFirst) {
    for (const DataFile* first : FilesFor(f.module, Option::kCreate))
      if (FollowerOf(*first) == &f) return StoredSize(*first, t.m.systemRecord, t.amounts());
  }
  return StoredSize(f, t.m.systemRecord, t.amounts());
}

// Claims the file when it exists; false (with the message shown) when it is
// in use elsewhere.
bool ClaimedIfThere(Program& p, const std::string& name, FileClaim& claim) {
  if (FileExists(name) != 0) return true;
  if (ClaimFile(name, claim) != status::kInUse) return true;
  ShowMessage(p, p.common.FileInUseText);
  return false;
}

// The payroll control block, kept in the new employee file as the record of
// its control key number (the keyed file services have no free blocks of
// their own; the record goes wherever the file goes).
void WritePayrollControl(Tuvo& t, const std::string& name, int monthEndDay) {
  Program& p = t.p;
  const std::string& company = p.common.CompanyId;
  DefineFile(p, kEmployeeSlot, name, "EMPLOYEE FILE FOR " + company, 4);
  const int st = OpenAllStatus(p);
  if (st != 0) {
    ShowMessage(p, st == status::kInUse
                       ? p.common.FileInUseText
                       : p.files.slot(kEmployeeSlot).FileDescription + " NOT FOUND OR EMPTY");
    EndProgram(p);
  }
  std::string record;
  if (ReadCompanyRecord(p, kCompanySlot, kCompanyHeaderKey) != 0 || !ReadSystemRecord(t, record))
    EndProgram(p);
  FileSlot& slot = p.files.slot(kEmployeeSlot);
  slot.KeyNo = kPayrollControlKeyNo;
  slot.KeyText.clear();
  RequireDone(p, PayrollControlBlock(MonthQuarterYearOf(DaysToDate(monthEndDay)), t.amounts(),
                                     slot.RecText));
  if (AddKey(p, kEmployeeSlot) != 0) ErrorHandler(p);
  CloseSlot(p, kEmployeeSlot);
}

void CreateKeyedFile(Tuvo& t, const DataFile& f, int row, int monthEndDay) {
  Program& p = t.p;
  const std::string description(f.description);
  const std::string name = NameOf(t, f);
  const std::string fresh = NewFileNameOf(f, t.m.path, t.m.generation);
  FileClaim claim;
  if (!ClaimedIfThere(p, name, claim)) return;
  if (FileExists(fresh) == 0 && DeleteDiskFile(fresh) != 0) {
    ShowMessage(p, p.common.FileInUseText);
    return;
  }
  RunScreen(p, CreatingScript(row, description));
  const long long blocks =
      CreateBlocks(f, CurrentSize(t, f), MultiplierOf(f, t.m.systemRecord, t.amounts()));
  const int st = CreateFile(fresh, p.common.RunDate, f.recordLength, static_cast<int>(blocks),
                            description + " - CREATED " + p.common.RunDate);
  if (st == status::kFileFull || st == status::kDiskFull) {
    ShowMessage(p, "OUT OF SPACE WHILE CREATING " + description);
    if (FileExists(fresh) == 0) DeleteDiskFile(fresh);
    return;
  }
  if (st != 0) {
    p.FileStatus = st;
    ErrorHandler(p);
  }
  if (IsEmployeeFile(f)) WritePayrollControl(t, fresh, monthEndDay);
  if (const int placed = PutInPlace(name, fresh, "", &claim); placed != 0) {
    ShowMessage(p, p.common.FileInUseText);
    DeleteDiskFile(fresh);
  }
}

void CreateJobCostFile(Tuvo& t, const DataFile& f, int row) {
  Program& p = t.p;
  const std::vector<JobCostPart> parts = JobCostParts(t, f);
  std::vector<std::unique_ptr<FileClaim>> claims;
  for (const JobCostPart& part : parts) {
    claims.push_back(std::make_unique<FileClaim>());
    if (!ClaimedIfThere(p, part.old, *claims.back())) return;
  }
  if (!BuildNewJobCostFiles(t, f, CurrentSize(t, f), row)) return;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (PutInPlace(parts[i].old, parts[i].fresh, "", claims[i].get()) != 0) {
      ShowMessage(p, p.common.FileInUseText);
      RemoveNewJobCostFiles(t, f);
      return;
    }
  }
}

struct CreateScreen {
  std::vector<const DataFile*> files;
  std::vector<int> flags;
  int acceptRow = 0;
};

void ShowScreen(Program& p, CreateScreen& s) {
  RunScreen(p, kClearBelowTitle);
  RunScreen(p, kCreateHeading1);
  RunScreen(p, kCreateHeading2);
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    const int row = kFirstFileRow + static_cast<int>(i);
    RunScreen(p, RowLabelScript(row, 20, s.files[i]->description));
    RunScreen(p, CreateFlagShownScript(row), {s.flags[i]});
  }
}

// The CREATE flags one after the other; false: ESC on the first.
bool EditFlags(Program& p, CreateScreen& s) {
  std::size_t i = 0;
  while (i < s.files.size()) {
    RunScreen(p, CreateFlagScript(kFirstFileRow + static_cast<int>(i)), {s.flags[i]});
    if (p.KeyCode == key::kEscCode) {
      if (i == 0) return false;
      --i;
    } else if (!Escaped(p)) {
      ++i;
    }
  }
  return true;
}

enum class Accept { kAccepted, kEditAgain, kLeave };

Accept AskAccept(Program& p, const CreateScreen& s) {
  for (;;) {
    const int yes = AskYesNo(p, CreateAcceptScript(s.acceptRow), -1);
    if (Escaped(p)) return Accept::kLeave;
    if (yes == 0) return Accept::kEditAgain;
    for (int flag : s.flags)
      if (flag != 0) return Accept::kAccepted;
    Tell(p, "NO FILES HAVE BEEN SELECTED", "");
  }
}

}  // namespace

void RunCreate(Tuvo& t) {
  Program& p = t.p;
  // The files are made in the module's directory; one that has gone is
  // named rather than failing on the first file.
  if (!t.m.path.empty() && CheckDirectory(t.m.path) != 0) {
    ShowMessage(p, "PATH " + t.m.path + " NOT FOUND");
    return;
  }
  CreateScreen s;
  s.files = FilesFor(t.m.module->letter, Option::kCreate);
  s.flags.assign(s.files.size(), 0);
  s.acceptRow = kFirstFileRow + static_cast<int>(s.files.size()) + 1;
  ShowScreen(p, s);
  for (;;) {
    if (!EditFlags(p, s)) return;
    const Accept a = AskAccept(p, s);
    if (a == Accept::kLeave) return;
    if (a == Accept::kAccepted) break;
  }
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    if (s.flags[i] == 0) continue;
    const DataFile& f = *s.files[i];
    if (!ConfirmedInBox(p, "IF YOU CONTINUE THE " + std::string(f.description),
                        "IN SUBDIRECTORY PATH " + t.m.path + " WILL BE ERASED", kContinueQuestion))
      continue;
    int monthEndDay = p.common.RunDay;
    if (IsEmployeeFile(f)) {
      RunScreen(p, kMonthEndingDate, {monthEndDay});
      if (Escaped(p)) return;
    }
    if (f.jobCost) {
      CreateJobCostFile(t, f, s.acceptRow);
    } else {
      CreateKeyedFile(t, f, s.acceptRow, monthEndDay);
    }
  }
}

}  // namespace qm::tuvo
