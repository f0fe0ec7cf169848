// Adding a company: the company screen with its checks, the creation of the
// company file and its header record; and the checks of the module
// installation rows.

#include "files/company.h"
#include "menu/hall_screens.h"
#include "menu/hall_state.h"
#include "shared/company_records.h"
#include "shared/messages.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm::hall {

namespace {

constexpr int kCompanyFields = 9;
constexpr int kFieldWidths[kCompanyFields] = {25, 25, 25, 25, 1, 3, 15, 15, 15};

void ShowErrorBox(Hall& h, std::string_view line1Prefix, std::string_view line1,
                  std::string_view line2) {
  Program& p = h.p;
  OpenBox(p.console, screen::kErrorBox);
  RunScreen(p, std::string(line1Prefix) + std::string(line1) + "<>");
  RunScreen(p, std::string(screen::kErrorLine2) + std::string(line2) + "<>");
  std::string wait;
  InputText(p, screen::kErrorWait, wait, 1);
  CloseBox(p.console, screen::kErrorBox);
}

void FitToWidths(std::string* const (&values)[kCompanyFields]) {
  for (int i = 0; i < kCompanyFields; ++i)
    values[i]->resize(static_cast<std::size_t>(kFieldWidths[i]), ' ');
}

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
  const int opened = OpenCompanyFileStatus(p, kOpenExclusive);
  if (opened != 0) {
    ShowMessage(p, opened == status::kInUse ? p.common.FileInUseText
                                            : CompanyFileDescription(id) + " NOT FOUND OR EMPTY");
    EndOfRun(h, 1);
  }
  FileSlot& slot = p.files.slot(kCompanySlot);
  std::string info;
  const int infoStatus = FileInfo(p.fileServices, slot.FileHandle, info);
  if ((infoStatus != 0 && infoStatus != status::kFileEmpty) ||
      InfoRecordsInUse(info) + kFullReserve > InfoCapacity(info)) {
    ShowMessage(p, screen::kCompanyFileFull);
    EndOfRun(h, 1);
  }
  slot.KeyText = std::string(kCompanyHeaderKey);
  RequireDone(p, BuildCompanyHeader(f, slot.RecText));
  RequireDone(p, AddUniqueKey(p, kCompanySlot));
  if (slot.FileFull != 0) {
    ShowMessage(p, screen::kCompanyFileFull);
    EndOfRun(h, 1);
  }
  RequireDone(p, OpenCompanyFileStatus(p, kOpenShared));
  if (!LoadCompany(h)) return false;
  RunScreen(p, screen::kClearCompanyScreen);
  return true;
}

}  // namespace

bool AddCompany(Hall& h) {
  Program& p = h.p;
  CompanyHeaderFields f;
  f.name.assign(25, ' ');
  f.address1.assign(25, ' ');
  f.address2.assign(25, ' ');
  f.address3.assign(25, ' ');
  std::string* const values[kCompanyFields] = {&f.name,         &f.address1,      &f.address2,
                                               &f.address3,     &f.glAccountSize, &f.topOfFormCode,
                                               &f.compressCode, &f.expandCode,    &f.resetCode};
  // Line by line, each label script going on where the one before stopped.
  for (std::string_view part : screen::kCompanyLabels) RunScreen(p, std::string(part) + "<>");
  SetStartField(p.console, 0);
  for (;;) {
    RunScreen(p, screen::kCompanyFields,
              {*values[0], *values[1], *values[2], *values[3], *values[4], *values[5], *values[6],
               *values[7], *values[8]});
    FitToWidths(values);
    if (const auto error = CheckCompanyScreen(f)) {
      ShowErrorBox(h, error->highlighted ? screen::kErrorLine1Highlighted : screen::kErrorLine1,
                   error->line1, error->line2);
      SetStartField(p.console, error->field);
      continue;
    }
    int accept = 0;
    RunScreen(p, screen::kCompanyAccept, {accept});
    if (p.KeyCode == key::kEscCode) return false;
    if (accept != 0) return CreateCompany(h, f);
    SetStartField(p.console, 0);
  }
}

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

std::optional<CompanyScreenError> CheckCompanyScreen(const CompanyHeaderFields& f) {
  if (f.glAccountSize != "5" && f.glAccountSize != "6")
    return CompanyScreenError{screen::kInvalidGlSize, screen::kGlSizeHint, true,
                              screen::kGlSizeField};
  const std::string* codes[] = {&f.compressCode, &f.expandCode, &f.resetCode};
  for (int c = 0; c < 3; ++c) {
    if (InvalidPrinterCodeGroup(*codes[c]) != 0)
      return CompanyScreenError{screen::kInvalidCodes[c], screen::kCodeHint, false,
                                screen::kCompressCodeField + c};
  }
  return std::nullopt;
}

std::optional<std::string_view> InstallationRefusal(std::string_view header,
                                                    std::string_view moduleCode) {
  const char flag = ModuleFlag(header, moduleCode);
  if (flag == 'Y' || flag == 'I') return screen::kAlreadyInstalled;
  if (moduleCode == "SI" && ModuleFlag(header, "AR") == 'N') return screen::kReceivablesFirst;
  return std::nullopt;
}

}  // namespace qm::hall
