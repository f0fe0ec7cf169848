/*
 * Opens the company file of the current CompanyId in slot 1 and works on its records by key: a
 * search positions the slot, a read fills its RecText, and an update does both under the write
 * lock before it writes back. An open must come before the record calls, which use the slot's
 * handle as it stands. The listing of companies goes through file services of its own and leaves
 * the program's slots alone.
 */
#include "shared/company_records.h"

#include <algorithm>
#include <filesystem>

#include "shared/messages.h"
#include "shared/slots.h"

namespace qm {

namespace {

FileSlot& SlotOf(Program& p, int slot) {
  return p.files.slot(static_cast<std::size_t>(slot));
}

// The length is tested first, so the two characters after the prefix are sure to exist:
// COMPANY.DAB passes, COMPANY.Dab and COMPANY.DABC do not.
bool IsCompanyFileName(std::string_view name) {
  const std::string prefix = CompanyFileName("");
  if (name.size() != prefix.size() + 2 || name.substr(0, prefix.size()) != prefix) return false;
  return std::all_of(name.end() - 2, name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

// The name in a company file's header, or what keeps it from being read.
std::string CompanyNameIn(FileServices& fs, const std::string& file) {
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return "(cannot be read)";
  std::string key(kCompanyHeaderKey);
  key.resize(kMaxKeyLength, ' ');
  RecPtr ptr = 0;
  std::string header;
  std::string name = "(no company header)";
  // The header must reach the end of the name field before CompanyNameOf takes the name from it; a
  // shorter one keeps the placeholder text.
  if (FindKey(fs, handle, findmode::kExact, 1, key, ptr) == 0 &&
      ReadRecord(fs, handle, ptr, header) == 0 &&
      header.size() >=
          static_cast<std::size_t>(FieldPosition(cofield::kName) - 1 + cofield::kName.width)) {
    name = CompanyNameOf(header);
    // For an all-blank name the search gives npos, and erase then empties the string.
    name.erase(0, name.find_first_not_of(' '));
  }
  static_cast<void>(CloseFile(fs, handle));  // read only: nothing to lose
  return name;
}

}  // namespace

int OpenCompanyFileStatus(Program& p, int openModeIndex) {
  CloseAll(p);
  const std::string& id = p.common.CompanyId;
  DefineFile(p, kCompanySlot, CompanyFileName(id), CompanyFileDescription(id), openModeIndex);
  return OpenAllStatus(p);
}

void OpenCompanyFile(Program& p, int openModeIndex) {
  const std::string& id = p.common.CompanyId;
  DefineFile(p, kCompanySlot, CompanyFileName(id), CompanyFileDescription(id), openModeIndex);
  OpenAll(p);
  CheckFile(p, kCompanySlot);
}

int ReadCompanyRecord(Program& p, int slot, std::string_view key) {
  SlotOf(p, slot).KeyText = std::string(key);
  const int st = FindKey(p, slot, findmode::kExact);
  if (st != 0) return st;
  RequireDone(p, ReadRecord(p, slot));
  return 0;
}

// The caller's record is assigned only after both steps succeed, so a failure leaves it as it was.
int FindCompanyRecord(Program& p, std::string_view key, std::string& record) {
  FileSlot& s = SlotOf(p, kCompanySlot);
  if (s.FileHandle == 0) return status::kBadHandle;
  s.KeyText = std::string(key);
  int st = FindKey(p, kCompanySlot, findmode::kExact);
  if (st == 0) st = ReadRecord(p, kCompanySlot);
  if (st == 0) record = s.RecText;
  return st;
}

int UpdateCompanyRecord(Program& p, int slot, std::string_view key,
                        const std::function<int(std::string&)>& change) {
  FileSlot& s = SlotOf(p, slot);
  if (WriteLock(p.fileServices, s.FileHandle) != 0) {
    p.FileStatus = status::kInUse;
    return p.FileStatus;
  }
  // The lock was taken on the bare handle, so the slot is told of it here, before any step that
  // can end in FailHeld or UnlockRecord.
  s.LockHeld = true;
  s.KeyText = std::string(key);
  const int st = FindKey(p, slot, findmode::kExact);
  if (st == status::kKeyNotFound) {
    UnlockRecord(p, slot);
    // Set after the unlock, so the caller finds 105 here whatever the unlock left.
    p.FileStatus = st;
    return st;
  }
  if (st != 0 || ReadRecord(p, slot) != 0) FailHeld(p, slot);
  const int changed = change(s.RecText);
  if (changed != 0) p.FileStatus = changed;
  // A refused change skips WriteRecord through the short circuit; its code is already in
  // FileStatus for the error handler.
  if (changed != 0 || WriteRecord(p, slot) != 0) FailHeld(p, slot);
  UnlockRecord(p, slot);
  p.FileStatus = 0;
  return 0;
}

void LoadPrinterCodes(std::string_view header, CommonArea& c) {
  PrinterStrings strings = PrinterStringsOf(header);
  c.TopOfFormCode = std::move(strings.topOfForm);
  c.CompressPrintCode = std::move(strings.compress);
  c.NormalPrintCode = std::move(strings.normal);
  c.ResetPrintCode = std::move(strings.reset);
}

std::vector<CompanyChoice> CompaniesOnFile() {
  std::vector<CompanyChoice> companies;
  FileServices fs;
  std::error_code ec;
  // With ec passed, a directory that cannot be opened gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    const std::string file = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !IsCompanyFileName(file)) continue;
    companies.push_back({file.substr(file.size() - 2), CompanyNameIn(fs, file)});
  }
  std::sort(companies.begin(), companies.end(),
            [](const CompanyChoice& a, const CompanyChoice& b) { return a.id < b.id; });
  return companies;
}

}  // namespace qm
