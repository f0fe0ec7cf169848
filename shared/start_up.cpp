#include "shared/start_up.h"

#include "shared/messages.h"
#include "shared/slots.h"

namespace qm {

namespace {

// A record of the company file into `into`; a failure ends the program with
// the spec's messages.
void ReadStartRecord(Program& p, const StartUpSpec& spec, std::string_view key,
                     std::string_view missing, std::string& into) {
  const std::string& company = p.common.CompanyId;
  const int st = ReadCompanyRecord(p, kCompanySlot, key);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, spec.setUpMessages ? "COMPANY FILE HEADER FOR " + company
                                      : std::string(missing) + " FOR " + company + " NOT FOUND");
    EndProgram(p);
  }
  if (st != 0) {
    if (!spec.setUpMessages) ErrorHandler(p);
    ShowMessage(p, p.common.FileInUseText);
    EndProgram(p);
  }
  into = p.files.slot(kCompanySlot).RecText;
}

void OpenDataFiles(Program& p, const std::vector<DataFile>& files, int firstSlot) {
  int slot = firstSlot;
  for (const DataFile& f : files) DefineFile(p, slot++, f.name, f.description, f.openModeIndex);
  OpenAll(p);
  for (slot = firstSlot; slot < firstSlot + static_cast<int>(files.size()); ++slot)
    CheckFile(p, slot);
}

}  // namespace

StartRecords StartUp(Program& p, const StartUpSpec& spec) {
  BeginProgram(p, spec.banner, spec.title);
  if (!spec.banner.empty()) StartProgram(p);
  p.NextProgram = kMainMenu;
  p.FileStatus = InitFileServices(p.fileServices);
  StartRecords records;
  if (spec.companyOpenMode == 0) return records;
  OpenCompanyFile(p, spec.companyOpenMode);
  if (spec.readHeader) {
    ReadStartRecord(p, spec, kCompanyHeaderKey, "COMPANY FILE HEADER", records.header);
    p.report.CompanyName = CompanyNameOf(records.header);
  }
  if (!spec.systemKey.empty())
    ReadStartRecord(p, spec, spec.systemKey, spec.systemName, records.system);
  if (!spec.keepCompanyFile) CloseAll(p);
  if (spec.dataFiles) OpenDataFiles(p, spec.dataFiles(records), spec.keepCompanyFile ? 2 : 1);
  return records;
}

}  // namespace qm
