// The main menu's run: start-up, the first start with the sign-on, the
// restart after a program has handed back, and the loop between the sign-on
// and the menu levels.

#include "menu/hall_screens.h"
#include "menu/hall_state.h"

#include <cstdlib>
#include <utility>

#include "console/console.h"
#include "shared/company_records.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace hall {
namespace {

std::string AddOnPhone() {
  const char* phone = std::getenv(screen::kAddOnPhoneVariable);
  return phone && *phone ? phone : std::string(screen::kAddOnPhoneDefault);
}

// The menu draws its own banner box and opens the company file only once a
// company is chosen (or to restart on it).
void StartHall(Hall& h) {
  Program& p = h.p;
  StartUp(p, {.title = screen::kProgramTitle, .companyOpenMode = 0});
  h.previousModule = p.common.ModuleCode;
  h.addOnPhone = AddOnPhone();
  SetHelpFile(p.console, "MENU");
  RunScreen(p, "[M0101K]<>");
  OpenBox(p.console, screen::kBannerBox);
}

// BAMENU.DAT read at the first start; without it the system cannot run.
void ReadMainMenu(Hall& h) {
  const std::string path = h.p.systemDir + "/" + std::string(kMainMenuFile);
  if (!ReadMenuFile(path, h.mainMenu)) {
    ShowMessage(h.p, screen::kMainMenuMissing);
    EndOfRun(h, 1);
  }
}

// The end line of the program before goes; where its report went (or that
// of a program before it) is said in its place.
void ShowLastReport(Hall& h, const std::string& report) {
  Program& p = h.p;
  RunScreen(p, screen::kEraseEndLine);
  if (!report.empty()) RunScreen(p, std::string(screen::kLastReportLine) + report + "<>");
}

// After a program: the company is opened again and the user's menu position
// rebuilt. False when the company can no longer be used (back to the
// sign-on).
bool Restart(Hall& h) {
  Program& p = h.p;
  const std::string report = std::exchange(p.common.LastReport, "");  // said once
  // The program that ended left its own banner lines: the menu's, with the
  // run date, go under the company lines.
  ShowBasicBanner(h);
  // Its screen goes too: the main menu's box covers only part of it, and
  // is opened on what lies under it.
  ClearWorkArea(p.console);
  const int st = OpenCompanyFileStatus(p, kOpenShared);
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    EndOfRun(h, 1);
  }
  if (IsFileProblem(st)) {
    ShowFileProblem(p, kCompanySlot);
    return false;
  }
  if (st != 0) {
    ShowMessage(p, "COMPANY FILE FOR " + p.common.CompanyId + " NOT FOUND");
    return false;
  }
  if (!LoadCompany(h)) return false;
  if (!RebuildMenuPath(h)) return false;
  ShowLastReport(h, report);
  return true;
}

}  // namespace

}  // namespace hall

void RunHall(Program& p) {
  hall::Hall h(p);
  hall::StartHall(h);
  hall::ReadMainMenu(h);
  bool signedOn = !IsBlank(p.common.CompanyId) && hall::Restart(h);
  for (;;) {
    if (!signedOn) {
      for (std::string& entry : p.common.MenuPath) entry.clear();
      const int preselect = hall::SignOn(h);
      if (!hall::OpenMenuLevel(h, std::string(hall::kMainMenuFile), preselect, true)) {
        hall::EndOfRun(h, 1);
      }
    }
    hall::Navigate(h);
    signedOn = false;
  }
}

}  // namespace qm
