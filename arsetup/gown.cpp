#include "arsetup/gown.h"

#include <string>
#include <string_view>

#include "arsetup/option_screens.h"
#include "files/ar_system.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/start_up.h"

namespace qm {

namespace {

constexpr std::string_view kBanner = "[W06M0101H]GOWN M4.20[M0012S45M00@@]";
constexpr std::string_view kDisplayPrompt =
    "[CM0317L]DISPLAY A/R OPTIONS (Y/N):     ('ESC' TO END)<Y004501168>";
constexpr std::string_view kPasswordPrompt =
    "[M0301K]ENTER PASSWORD:            ('ESC' TO END)<I001708>";
constexpr int kPasswordLength = 8;
constexpr int kPasswordTries = 3;

struct GownState {
  ArOptions working;       // the options as stored
  int passwordMisses = 0;  // wrong controller passwords in a row
};

// The controller password is asked unless the user signed on at the
// controller level. Signed on without a password level, it is asked only
// when one is set: otherwise anyone let into the module by a blank operator
// password could change the controller's options. False: ESC.
bool ControllerCleared(Program& p, GownState& s) {
  const std::string& level = p.common.AccessLevel;
  if (level == "C") return true;
  if (level.empty() && IsBlank(s.working.controllerPassword)) return true;
  for (;;) {
    std::string typed(kPasswordLength, ' ');
    InputText(p, kPasswordPrompt, typed, kPasswordLength);
    if (p.KeyCode > 1) return false;
    typed.resize(kPasswordLength, ' ');
    if (typed == s.working.controllerPassword) {
      s.passwordMisses = 0;
      return true;
    }
    if (++s.passwordMisses >= kPasswordTries) {
      ShowMessage(p, "ACCESS DENIED");
      EndProgram(p);
    }
    ShowMessage(p, "INVALID PASSWORD");
  }
}

// Rewrites the option fields of the A/R system record; every other position
// of the record stays as it is on file.
bool SaveOptions(Program& p, GownState& s, const ArOptions& values) {
  const int st = UpdateCompanyRecord(p, kCompanySlot, kArKey, [&](std::string& record) {
    return WriteArOptions(record, values, p.common.AmountConstants);
  });
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    return false;
  }
  if (st != 0) ErrorHandler(p);  // the record vanished while the user worked
  s.working = values;
  return true;
}

}  // namespace

void RunGown(Program& p) {
  const StartRecords records = StartUp(p, {.banner = kBanner,
                                           .companyOpenMode = kOpenShared,
                                           .keepCompanyFile = true,
                                           .systemKey = kArKey,
                                           .setUpMessages = true});
  GownState s;
  s.working = ReadArOptions(records.system, p.common.AmountConstants);
  for (;;) {
    ClearWorkArea(p.console);
    const int display = AskYesNo(p, kDisplayPrompt, -1);
    if (p.KeyCode > 1) {
      SelectNextProgram(p);
      continue;
    }
    if (display == 0) EndProgram(p);
    if (!ControllerCleared(p, s)) continue;
    const OptionsExit exit =
        RunOptionScreens(p, kMaintenanceRules, s.working,
                         [&](const ArOptions& values) { return SaveOptions(p, s, values); });
    if (exit == OptionsExit::kLeftOptionsEdit) EndProgram(p);
  }
}

}  // namespace qm
