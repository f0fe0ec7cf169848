// The menu levels: reading a menu file into a level, the selection loop, the
// checks of a chosen row, the launch of a program, and the rebuild of the
// levels recorded in MenuPath when a program hands back.

#include <cstdlib>

#include "console/console.h"
#include "files/company.h"
#include "files/system_record.h"
#include "menu/hall_screens.h"
#include "menu/hall_state.h"
#include "shared/messages.h"
#include "shared/slots.h"

namespace qm::hall {

namespace {

bool IsOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (c == code) return true;
  return false;
}

MenuLevel& Current(Hall& h) {
  return h.levels(static_cast<std::size_t>(h.level));
}

bool IsMainMenuFile(std::string_view file) {
  return file == kMainMenuFile;
}

std::string MenuFilePath(const Hall& h, const std::string& file) {
  return h.p.systemDir + "/" + file;
}

// Reads a menu file; shows "MENU ... NOT FOUND" when it cannot be read. Menu
// files are named by the menus themselves, never by the user, but a name that
// would leave the system directory is refused all the same.
bool ReadMenu(Hall& h, const std::string& file, MenuFile& menu) {
  if (!file.empty() && file.find('/') == std::string::npos &&
      ReadMenuFile(MenuFilePath(h, file), menu))
    return true;
  ShowMessage(h.p, "MENU " + file + " NOT FOUND");
  return false;
}

// What reading a menu sets in the common area: the module of the menu and,
// for a menu that carries them, the SELECT NEXT PROGRAM tables.
void TakeOverMenu(Hall& h, const MenuFile& menu) {
  CommonArea& c = h.p.common;
  c.ModuleCode = menu.moduleCode();
  if (menu.guarded()) FillNextProgramTables(menu, c);
}

// The Job Cost programs find the A/P directory, the company header and the
// Job Cost system record in the hand-over texts.
void FillJobCostHandOver(Hall& h, const std::string& systemRecord) {
  CommonArea& c = h.p.common;
  std::string payables;
  c.HandOver(1) = ReadSystemRecord(h, "AP", payables) == 0 ? DataPathOf(payables) : "";
  c.HandOver(2) = RefreshHeader(h);
  c.HandOver(3) = systemRecord;
}

void ShowLevelList(Hall& h, MenuLevel& lv, bool show) {
  Program& p = h.p;
  SetListShowAndRow(lv.list, show, lv.row);
  if (!lv.open && !IsMainMenuFile(lv.fileName)) ClearWorkArea(p.console);
  if (!show) {
    ShowList(p, lv.list.rows);
    lv.open = true;
  }
}

// The list result of the current level: ShowList for a level not yet on the
// screen, ReselectList for one that is.
int SelectOnLevel(Hall& h) {
  Program& p = h.p;
  MenuLevel& lv = Current(h);
  ShowCompanyBanner(h);
  SetListShowAndRow(lv.list, true, lv.row);
  OfferKeys(p.console, {.mainMenu = h.level > 1});
  if (lv.open) return ReselectList(p, lv.list.rows);
  ShowLevelList(h, lv, true);
  lv.open = true;
  return ShowList(p, lv.list.rows);
}

void CloseLevel(Hall& h) {
  MenuLevel& lv = Current(h);
  if (lv.open) CloseList(h.p, lv.list.rows);
  lv = MenuLevel{};
  h.p.common.MenuPath(static_cast<std::size_t>(h.level)).clear();
  --h.level;
}

void CloseEveryLevel(Hall& h) {
  while (h.level > 0) CloseLevel(h);
}

// The menu of the level below is read again (field 4 of the menu left names
// it) and selected again on its remembered row.
void BackToParent(Hall& h) {
  const std::string parent = Current(h).menu.parent;
  CloseLevel(h);
  if (h.level == 0) return;
  MenuLevel& lv = Current(h);
  const std::string file = parent.empty() ? lv.fileName : parent;
  MenuFile menu;
  if (ReadMenuFile(MenuFilePath(h, file), menu)) {
    const bool mainMenu = IsMainMenuFile(file);
    lv.fileName = file;
    lv.menu = std::move(menu);
    const bool wasOpen = lv.open;
    lv.list = BuildMenuList(lv.menu, h.level, lv.row, true, mainMenu);
    lv.open = wasOpen;
  }
  TakeOverMenu(h, lv.menu);
}

void BackToMainLevel(Hall& h) {
  while (h.level > 1) CloseLevel(h);
  MenuLevel& lv = Current(h);
  MenuFile menu;
  if (ReadMenuFile(MenuFilePath(h, std::string(kMainMenuFile)), menu)) {
    lv.menu = std::move(menu);
    lv.list = BuildMenuList(lv.menu, 1, lv.row, true, true);
  }
  TakeOverMenu(h, lv.menu);
}

// The installation flag of a module opened from the main menu; false (with
// the message shown) when its menu may not be opened.
bool ModuleUsable(Hall& h, const std::string& module) {
  Program& p = h.p;
  CommonArea& c = p.common;
  if (IsOneOf(module, {"MI", "UT", "RD", "BA"})) {
    c.ModuleTitle.clear();
    return true;
  }
  c.ModuleTitle = ModuleTitleOf(module);
  const char flag = ModuleFlag(RefreshHeader(h), module);
  if (flag == 'Y') return true;
  if (flag == 'N') {
    ShowMessage3(p, screen::kNotInstalled, "", c.PressEnterText);
  } else {
    ShowMessage3(p, screen::kDeactivated1, screen::kDeactivated2, c.PressEnterText);
  }
  return false;
}

// A module's menu opened from the main menu: its system record and its
// password first. False when the menu stays closed.
bool EnterModule(Hall& h, const std::string& module) {
  Program& p = h.p;
  std::string record;
  const int st = ReadSystemRecord(h, module, record);
  if (st == status::kKeyNotFound || st == status::kFileEmpty) {
    ShowMessage(p, "SYSTEM FILE RECORD FOR " + p.common.CompanyId + " NOT FOUND");
    return false;
  }
  if (st != 0) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  if (module == "JC") FillJobCostHandOver(h, record);
  return AskModulePassword(h, record);
}

void RunAddOn(Hall& h, const std::string& row) {
  Program& p = h.p;
  if (!ProgramExists(p, AddOnFile(row))) {
    ShowMessage3(
        p, RowTitle(row) + std::string(screen::kAddOnLine1),
        std::string(screen::kAddOnLine2) + h.addOnPhone + std::string(screen::kAddOnLine2End),
        p.common.PressEnterText);
    return;
  }
  RunExternal(p.console, "KWX.EXE");
}

[[noreturn]] void Launch(Hall& h, const std::string& program) {
  Program& p = h.p;
  CommonArea& c = p.common;
  for (int level = h.level; level >= 1; --level) {
    MenuLevel& lv = h.levels(static_cast<std::size_t>(level));
    if (lv.open) CloseList(p, lv.list.rows);
    lv.open = false;
  }
  CloseAll(p);
  RunScreen(p, screen::kClearScreen);
  SetHelpFile(p.console, c.ModuleCode == "SI" ? "ARHELP" : "HELP" + c.ModuleCode);
  if (!h.afterSignOn && h.previousModule != c.ModuleCode) {
    for (std::string& work : c.ModuleWork) work.clear();
  }
  RunScreen(p, screen::kOneMoment);
  ResetScreen(p.console);
  HandOverTo(p, program);
}

// Acts on list row k of the current level.
void ActOnRow(Hall& h, int k) {
  Program& p = h.p;
  CommonArea& c = p.common;
  MenuLevel& lv = Current(h);
  const std::string row = lv.menu.rows.at(
      static_cast<std::size_t>(lv.list.menuRow.at(static_cast<std::size_t>(k - 1)) - 1));
  lv.row = k;
  c.MenuPath(static_cast<std::size_t>(h.level)) = MenuPathEntry(lv.fileName, k);
  c.ProgramTitle = RowTitle(row);
  c.ModuleCode = lv.menu.moduleCode();
  if (c.ModuleCode == "BA") c.AccessLevel.clear();

  const bool mainMenu = IsMainMenuFile(lv.fileName);
  std::string target = RowTarget(row);
  std::string module = mainMenu ? RowModule(row) : c.ModuleCode;
  if (lv.menu.guarded() && c.ModuleCode == "MI") {
    module = RowModule(row);
    if (!InstallationAllowed(h, module)) return;
    target = InstallTarget(row);
  } else if (lv.menu.guarded() && mainMenu) {
    if (module == "SP") {
      RunAddOn(h, row);
      return;
    }
    if (!ModuleUsable(h, module)) return;
  }

  if (!RowStartsProgram(row)) {
    if (h.level >= kMenuLevels) {
      Beep(p.console);
      return;
    }
    if (mainMenu && !IsOneOf(module, {"BA", "MI", "UT"}) && !EnterModule(h, module)) return;
    OpenMenuLevel(h, target, 0, true);
    return;
  }
  if (!ProgramExists(p, target)) {
    ShowMessage(p, RowTitle(row) + std::string(screen::kProgramNotFound));
    return;
  }
  Launch(h, target);
}

}  // namespace

bool OpenMenuLevel(Hall& h, const std::string& file, int preselect, bool show) {
  if (h.level >= kMenuLevels) return false;
  MenuFile menu;
  if (!ReadMenu(h, file, menu)) return false;
  ++h.level;
  MenuLevel& lv = Current(h);
  lv = MenuLevel{};
  lv.fileName = file;
  lv.menu = std::move(menu);
  lv.row = preselect;
  lv.list = BuildMenuList(lv.menu, h.level, preselect, show, IsMainMenuFile(file));
  TakeOverMenu(h, lv.menu);
  if (lv.menu.moduleCode() == "JC" && !show) {
    std::string record;
    if (ReadSystemRecord(h, "JC", record) == 0) FillJobCostHandOver(h, record);
  }
  if (!show) ShowLevelList(h, lv, false);
  return true;
}

bool RebuildMenuPath(Hall& h) {
  CommonArea& c = h.p.common;
  std::size_t level = 1;
  for (; level <= c.MenuPath.size(); ++level) {
    std::string file;
    int row = 0;
    if (!SplitMenuPath(c.MenuPath(level), file, row)) break;
    if (!OpenMenuLevel(h, file, row, false)) break;
    Current(h).row = row;
  }
  for (; level <= c.MenuPath.size(); ++level) c.MenuPath(level).clear();
  if (h.level == 0) return OpenMenuLevel(h, std::string(kMainMenuFile), 0, true);
  return true;
}

void Navigate(Hall& h) {
  while (h.level > 0) {
    const int result = SelectOnLevel(h);
    if (result >= 1 && result <= Current(h).list.count()) {
      ActOnRow(h, result);
    } else if (result == key::kListBack) {
      BackToParent(h);
    } else if (result == key::kListTopMenu) {
      BackToMainLevel(h);
    }
  }
  CloseEveryLevel(h);
}

}  // namespace qm::hall
