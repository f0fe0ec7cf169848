// The state of the main menu while it runs, shared by its source files
// (hall.cpp, signon.cpp, company_screen.cpp, navigation.cpp).
#pragma once

#include <string>
#include <string_view>

#include "menu/hall.h"
#include "menu/menu_file.h"
#include "shared/frame.h"

namespace qm::hall {

// One menu level: the menu file, its list and whether its window is open.
struct MenuLevel {
  std::string fileName;
  MenuFile menu;
  MenuList list;
  int row = 0;        // list row to preselect when the level is selected again
  bool open = false;  // its list window is on the screen
};

// The state of the main menu while it runs.
struct Hall {
  Program& p;
  MenuFile mainMenu;  // BAMENU.DAT as read at start
  Table1<MenuLevel, kMenuLevels> levels;
  int level = 0;                 // 0 = the sign-on
  std::string header;            // the company header "CO"
  std::string previousModule;    // module of the program that handed back
  bool afterSignOn = false;      // a company was chosen in this run of the menu
  std::string generationModule;  // the banner's GENERATION # is cached per module
  std::string generationText;
  std::string addOnPhone;
  explicit Hall(Program& program) : p(program) {}
};

// Sign-on (signon.cpp).
void ShowBasicBanner(Hall& h);
void ShowCompanyBanner(Hall& h);
// Runs the sign-on until a company is open; returns the main-menu row to
// preselect (9 after a company was created, else 0).
int SignOn(Hall& h);
// Loads the header of the company file just opened: false (with the
// message shown) when it cannot be used; ends the run where the rules say so.
bool LoadCompany(Hall& h);
// The module's system record (key "AR" for SI) into record: 0, or the status.
int ReadSystemRecord(Hall& h, std::string_view moduleCode, std::string& record);
// Asks the module password when the operator password is set; sets
// AccessLevel. False: ESC, or three wrong tries.
bool AskModulePassword(Hall& h, std::string_view systemRecord);
[[noreturn]] void EndOfRun(Hall& h, int exitStatus);

// Company creation and installation checks (company_screen.cpp).
// The company screen; true when the company was created and is open.
bool AddCompany(Hall& h);
bool InstallationAllowed(Hall& h, std::string_view moduleCode);
// The header as it stands in the file now (the held copy when it cannot be
// read).
const std::string& RefreshHeader(Hall& h);

// Menus and launching (navigation.cpp).
// False when the menu file cannot be read ("MENU ... NOT FOUND" shown).
bool OpenMenuLevel(Hall& h, const std::string& file, int preselect, bool show);
// Re-creates the levels recorded in MenuPath; false when not even the main
// menu could be read.
bool RebuildMenuPath(Hall& h);
// The selection loop; returns when the user leaves the main menu level.
void Navigate(Hall& h);

}  // namespace qm::hall
