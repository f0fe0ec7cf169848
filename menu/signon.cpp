// Sign-on: the banner, the company ID and its checks, the company list, the
// add offer, opening the company, and the module passwords.

#include <algorithm>

#include "console/console.h"
#include "files/company.h"
#include "files/system_record.h"
#include "menu/hall_screens.h"
#include "menu/hall_state.h"
#include "shared/company_records.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm::hall {

namespace {

// The label takes 14 characters and a three-digit number makes 17, so one blank is left over. The
// fixed width makes a missing number take as many columns as a real one.
constexpr int kGenerationWidth = 18;  // "GENERATION #: 000"

// The modules whose system records carry a generation number the banner shows.
bool ShowsGeneration(std::string_view moduleCode) {
  // The codes are packed two letters each, so the step of 2 matters: "GL", "AP" and "AR" are
  // compared, but "LA", which straddles two codes, is not.
  static constexpr std::string_view kCodes = "GLAPARSIINPR";
  for (std::size_t at = 0; at < kCodes.size(); at += 2)
    if (kCodes.substr(at, 2) == moduleCode) return true;
  return false;
}

// Caches the text in the Hall under the module code, so redrawing a banner does not read the file
// again. The reference returned is to that cache, and a later call for another module changes what
// it shows.
const std::string& GenerationText(Hall& h, const std::string& moduleCode) {
  if (h.generationModule == moduleCode) return h.generationText;
  // The key is stored before the read, so a failed read is remembered as blanks and not tried
  // again at each redraw.
  h.generationModule = moduleCode;
  h.generationText.assign(kGenerationWidth, ' ');
  std::string record;
  if (ShowsGeneration(moduleCode) && ReadSystemRecord(h, moduleCode, record) == 0) {
    h.generationText = "GENERATION #: " + GetText(record, sysfield::kGeneration);
    h.generationText.resize(kGenerationWidth, ' ');
  }
  return h.generationText;
}

// Level 0 stands for the main menu; the entries of levels are used from 1 up.
const MenuFile& CurrentMenu(const Hall& h) {
  return h.level >= 1 ? h.levels(static_cast<std::size_t>(h.level)).menu : h.mainMenu;
}

std::string ReadHeaderStatusMessage(Hall& h) {
  return "ERROR IN " + h.p.files.slot(kCompanySlot).FileDescription;
}

}  // namespace

// Uses the main menu and no company data, so SignOn can draw it before a header is loaded.
void ShowBasicBanner(Hall& h) {
  Program& p = h.p;
  RunScreen(p, "[W06CM0101]MENU " + MenuIdentifier(h.mainMenu) + "[M0119S40M0123]" +
                   std::string(screen::kProductLine) + "[M0160S19M0201]" + p.common.RunDate +
                   "[M0220S59]<>");
}

// Needs h.header, which LoadCompany fills. The title is cut to 40 characters before centring and
// padded to 40 after it, so its field has the same width for every menu.
void ShowCompanyBanner(Hall& h) {
  Program& p = h.p;
  const MenuFile& menu = CurrentMenu(h);
  std::string title = Centred(menu.title.substr(0, 40), 40);
  title.resize(40, ' ');
  const std::string& generation = GenerationText(h, menu.moduleCode());
  RunScreen(p, "[W06M0101]MENU " + MenuIdentifier(menu) + "[M0119H]" + title +
                   "[M0160]COMPANY ID: " + p.common.CompanyId + "[M0227]" +
                   CompanyNameOf(h.header) + "[M0260]" + generation + "[H]<>");
}

// Callers put no return after this call and rely on the throw to leave them. Files and screen are
// put in order first, because nothing after the throw runs here.
[[noreturn]] void EndOfRun(Hall& h, int exitStatus) {
  Program& p = h.p;
  CloseAll(p);
  RunScreen(p, screen::kClearScreen);
  CloseBox(p.console, screen::kBannerBox);
  throw ProgramTerminate{exitStatus};
}

// Expects the company file to be open in its slot. False means the message was shown and the files
// are closed, so SignOn can simply ask again; a missing header or a file in use ends the run
// instead.
bool LoadCompany(Hall& h) {
  Program& p = h.p;
  FileSlot& slot = p.files.slot(kCompanySlot);
  std::string info;
  const int infoStatus = FileInfo(p.fileServices, slot.FileHandle, info);
  // An empty file passes here so that the search below reports it as a missing header.
  if (infoStatus != 0 && infoStatus != status::kFileEmpty) {
    ShowMessage(p, ReadHeaderStatusMessage(h));
    CloseAll(p);
    return false;
  }
  // FindKey takes no key argument here; the key goes in through the slot and must be set first.
  slot.KeyText = std::string(kCompanyHeaderKey);
  const int st = FindKey(p, kCompanySlot, findmode::kExact);
  if (st == status::kKeyNotFound || st == status::kFileEmpty) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + p.common.CompanyId);
    EndOfRun(h, 1);
  }
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    EndOfRun(h, 1);
  }
  if (st != 0 || ReadRecord(p, kCompanySlot) != 0) {
    ShowMessage(p, ReadHeaderStatusMessage(h));
    CloseAll(p);
    return false;
  }
  h.header = slot.RecText;
  LoadPrinterCodes(h.header, p.common);
  p.report.CompanyName = CompanyNameOf(h.header);
  // The cache is keyed by module alone, so without this a second company could show the generation
  // number of the one before.
  h.generationModule.clear();
  return true;
}

int ReadSystemRecord(Hall& h, std::string_view moduleCode, std::string& record) {
  // The invoicing programs keep their settings in the A/R system record.
  return FindCompanyRecord(h.p, moduleCode == "SI" ? "AR" : moduleCode, record);
}

// A blank operator password opens the module without a prompt and leaves AccessLevel as it was.
bool AskModulePassword(Hall& h, std::string_view systemRecord) {
  Program& p = h.p;
  const std::string operatorPassword =
      UpperCase(GetText(systemRecord, sysfield::kOperatorPassword));
  if (IsBlank(operatorPassword)) return true;
  const std::string controllerPassword =
      UpperCase(GetText(systemRecord, sysfield::kControllerPassword));
  OpenBox(p.console, screen::kPasswordBox);
  for (int attempt = 1; attempt <= screen::kPasswordTries; ++attempt) {
    std::string entry;
    InputText(p, screen::kPasswordPrompt, entry, screen::kPasswordLength);
    // Leaving with a key gives false without a message, unlike running out of tries.
    if (p.KeyCode > 1) break;
    entry = UpperCase(entry);
    // Whole strings are compared, so a short entry needs its trailing blanks.
    entry.resize(screen::kPasswordLength, ' ');
    // The blank test comes first because a blank controller password could otherwise match an
    // empty entry and give level "C". When both passwords are the same, the controller level wins.
    if (!IsBlank(entry) && (entry == controllerPassword || entry == operatorPassword)) {
      p.common.AccessLevel = entry == controllerPassword ? "C" : "O";
      CloseBox(p.console, screen::kPasswordBox);
      return true;
    }
    ShowMessage(
        p, attempt < screen::kPasswordTries ? screen::kInvalidPassword : screen::kAccessDenied);
  }
  CloseBox(p.console, screen::kPasswordBox);
  return false;
}

namespace {

// The company ID prompt; false when the prompt must be shown again.
bool AskCompanyId(Hall& h) {
  Program& p = h.p;
  CommonArea& c = p.common;
  AllowListKey(p.console);
  OfferKeys(p.console, {.othersLeave = true});
  InputText(p, screen::kCompanyIdPrompt, c.CompanyId, 2);
  if (c.CompanyId == screen::kReservedId) {
    ShowMessage(p, screen::kReservedIdMessage);
    return false;
  }
  // The list opens on its own key, or on a blank ID entered with a KeyCode of 1 or less. Any other
  // KeyCode above 1 ends the run with status 0.
  const bool wantsList = p.KeyCode == c.ListKey || (p.KeyCode <= 1 && IsBlank(c.CompanyId));
  if (p.KeyCode > 1 && !wantsList) EndOfRun(h, 0);
  if (wantsList && ShowCompanyList(p.console, CompaniesOnFile(), c.CompanyId) == key::kListBack)
    return false;
  // Checks an ID from the list as well as a typed one.
  if (!ValidCompanyId(c.CompanyId)) {
    ShowMessage(p, screen::kInvalidIdMessage);
    return false;
  }
  return true;
}

bool OfferToAdd(Hall& h) {
  Program& p = h.p;
  OpenBox(p.console, screen::kAddOfferBox);
  // Only 0 declines, so an answer still at -1 counts as yes unless a key above 1 was used.
  int answer = -1;
  RunScreen(p, screen::kAddOffer, {answer});
  CloseBox(p.console, screen::kAddOfferBox);
  return p.KeyCode <= 1 && answer != 0;
}

}  // namespace

// Returns 0 with the company loaded, or 9 after AddCompany succeeds. Other outcomes ask again or
// end the run.
int SignOn(Hall& h) {
  Program& p = h.p;
  CommonArea& c = p.common;
  for (;;) {
    // Several paths below continue without closing anything, so each pass starts by closing the
    // files.
    CloseAll(p);
    ShowBasicBanner(h);
    c.CompanyId = "  ";
    for (std::string& work : c.ModuleWork) work.clear();
    if (!AskCompanyId(h)) continue;
    RunScreen(p, screen::kShowCompanyId, {c.CompanyId});
    const int st = OpenCompanyFileStatus(p, kOpenShared);
    if (st == status::kInUse) {
      ShowMessage(p, c.FileInUseText);
      EndOfRun(h, 1);
    }
    h.afterSignOn = true;
    if (IsFileProblem(st)) {
      // The file is there but cannot be used: no company to add.
      ShowFileProblem(p, kCompanySlot);
      continue;
    }
    // With the in-use and file-problem cases gone, a status other than 0 is taken as a company not
    // yet on file. Declining the offer or failing to add returns to the prompt.
    if (st != 0) {
      if (OfferToAdd(h) && AddCompany(h)) return 9;
      continue;
    }
    if (!LoadCompany(h)) continue;
    RunScreen(p, screen::kEraseCompanyIdRow);
    return 0;
  }
}

// Accepts "AB" but not "ab", "A1" or "A "; the case is not changed here.
bool ValidCompanyId(std::string_view id) {
  return id.size() == 2 &&
         std::all_of(id.begin(), id.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

}  // namespace qm::hall
