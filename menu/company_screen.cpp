// Adding a company: the company screen (shared/company_screen.h), the
// creation of the company file and its header record; and the checks of the module
// installation rows.

#include "shared/company_screen.h"
#include "files/company.h"
#include "menu/hall_screens.h"
#include "menu/hall_state.h"
#include "shared/company_records.h"
#include "shared/messages.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm::hall {

namespace {

// Creates "COMPANY.D" + ID with its header and opens it for the menu; false
// when the file already exists (back to the sign-on).
bool CreateCompany(Hall& h, const CompanyHeaderFields& f) {
  Program& p = h.p;
  const std::string& id = p.common.CompanyId;
  const std::string name = CompanyFileName(id);
  CloseAll(p);
  const int created = CreateFile(name, p.common.RunDate, kCompanyRecordLength, kCompanyFileBlocks,
                                 "COMPANY FILE - CREATED ON " + p.common.RunDate);
  if (created == status::kFileExists) {
    ShowMessage(p, "COMPANY FILE FOR " + id + " ALREADY EXISTS");
    return false;
  }
  RequireDone(p, created);
  // Opened exclusively so that no other user gets at the file while it has no header; it is
  // reopened shared once the header is in.
  const int opened = OpenCompanyFileStatus(p, kOpenExclusive);
  if (opened != 0) {
    ShowMessage(p, opened == status::kInUse ? p.common.FileInUseText
                                            : CompanyFileDescription(id) + " NOT FOUND OR EMPTY");
    EndOfRun(h, 1);
  }
  FileSlot& slot = p.files.slot(kCompanySlot);
  std::string info;
  const int infoStatus = FileInfo(p.fileServices, slot.FileHandle, info);
  // A new file has no records yet, so kFileEmpty is accepted. The records in use plus kFullReserve
  // must fit the capacity: with none in use, the capacity must be at least kFullReserve.
  if ((infoStatus != 0 && infoStatus != status::kFileEmpty) ||
      InfoRecordsInUse(info) + kFullReserve > InfoCapacity(info)) {
    ShowMessage(p, screen::kCompanyFileFull);
    EndOfRun(h, 1);
  }
  // Key and record must both stand in the slot before AddUniqueKey, which takes only the slot
  // number.
  slot.KeyText = std::string(kCompanyHeaderKey);
  RequireDone(p, BuildCompanyHeader(f, slot.RecText));
  RequireDone(p, AddUniqueKey(p, kCompanySlot));
  if (slot.FileFull != 0) {
    ShowMessage(p, screen::kCompanyFileFull);
    EndOfRun(h, 1);
  }
  RequireDone(p, OpenCompanyFileStatus(p, kOpenShared));
  // False here does not mean the file already existed: by now it and its header have been written,
  // and they stay.
  if (!LoadCompany(h)) return false;
  RunScreen(p, screen::kClearCompanyScreen);
  return true;
}

}  // namespace

// The && keeps CreateCompany from running when the screen returns false, so no file is touched
// then.
bool AddCompany(Hall& h) {
  CompanyHeaderFields f;
  return RunCompanyScreen(h.p, f) && CreateCompany(h, f);
}

// Reads the header again because an installation may have changed its flags. A failed read leaves
// the earlier h.header in use, as the record goes into a local string first.
const std::string& RefreshHeader(Hall& h) {
  std::string record;
  if (FindCompanyRecord(h.p, kCompanyHeaderKey, record) == 0) h.header = record;
  return h.header;
}

bool InstallationAllowed(Hall& h, std::string_view moduleCode) {
  const auto refusal = InstallationRefusal(RefreshHeader(h), moduleCode);
  if (refusal) ShowMessage(h.p, *refusal);
  return !refusal;
}

// Judges by the header text alone and leaves the message to the caller. C does not refuse here:
// Invoicing N with A/R C passes, but ClaimInstallation, which wants A/R Y, then turns it down.
std::optional<std::string_view> InstallationRefusal(std::string_view header,
                                                    std::string_view moduleCode) {
  const char flag = ModuleFlag(header, moduleCode);
  if (flag == 'Y' || flag == 'I') return screen::kAlreadyInstalled;
  if (moduleCode == "SI" && ModuleFlag(header, "AR") == 'N') return screen::kReceivablesFirst;
  return std::nullopt;
}

}  // namespace qm::hall
