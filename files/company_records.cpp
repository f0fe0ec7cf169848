/*
 * Opens the company file and reads or rewrites single records by key. Both record functions set
 * KeyText before FindKey searches with it, and the record then passes through the slot's RecText.
 * UpdateCompanyRecord locks before it searches and unlocks after success, a missing key or a
 * failure.
 */
#include "files/company_records.h"

#include "files/slots.h"

namespace qm {

namespace {

FileSlot& SlotOf(Program& p, int slot) {
  return p.files.slot(static_cast<std::size_t>(slot));
}

// Releases the lock held for an update and reports the status that failed.
[[noreturn]] void FailHeldUpdate(Program& p, int slot) {
  // Kept across the unlock so that ErrorHandler reports the step that failed, not the unlock.
  const int failed = p.FileStatus;
  UnlockRecord(p, slot);
  p.FileStatus = failed;
  ErrorHandler(p);
}

}  // namespace

void OpenCompanyFile(Program& p, int openModeIndex) {
  const std::string& id = p.common.CompanyId;
  DefineFile(p, kCompanySlot, CompanyFileName(id), "COMPANY FILE FOR " + id, openModeIndex);
  OpenAll(p);
  CheckFile(p, kCompanySlot);
  p.files.SlotsInUse = 1;
}

int ReadCompanyRecord(Program& p, int slot, std::string_view key) {
  SlotOf(p, slot).KeyText = std::string(key);
  const int st = FindKey(p, slot, findmode::kExact);
  if (st != 0) return st;
  if (ReadRecord(p, slot) != 0) ErrorHandler(p);
  return 0;
}

int UpdateCompanyRecord(Program& p, int slot, std::string_view key,
                        const std::function<void(std::string&)>& change) {
  FileSlot& s = SlotOf(p, slot);
  if (WriteLock(p.fileServices, s.FileHandle) != 0) {
    p.FileStatus = status::kInUse;
    return p.FileStatus;
  }
  s.LockHeld = true;
  s.KeyText = std::string(key);
  const int st = FindKey(p, slot, findmode::kExact);
  if (st == status::kKeyNotFound) {
    UnlockRecord(p, slot);
    p.FileStatus = st;
    return st;
  }
  // FailHeldUpdate does not return, so change is never given a record that was not read.
  if (st != 0 || ReadRecord(p, slot) != 0) FailHeldUpdate(p, slot);
  change(s.RecText);
  if (WriteRecord(p, slot) != 0) FailHeldUpdate(p, slot);
  UnlockRecord(p, slot);
  p.FileStatus = 0;
  return 0;
}

}  // namespace qm
