#include "arsetup/gown.h"

#include <optional>
#include <string>
#include <string_view>

#include "arsetup/gown_screens.h"
#include "files/ar_system.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/start_up.h"

namespace qm {

namespace {

using namespace gown;

bool IsEsc(const Program& p) {
  return p.KeyCode == key::kEscCode;
}

bool OutsideMonth(int day) {
  return day < 1 || day > kLastDayOfMonth;
}

// ---------------------------------------------------------------- the option screens

enum class Stage { kOptionsDisplay, kOptionsEdit, kTermsDisplay, kTermsEdit };

// One run of the option screens: the values on the screens and where the
// next edit starts.
struct OptionsDialog {
  Program& p;
  const OptionScreenRules& rules;
  const ArOptions& working;
  ArOptions screen;
  int startField = 0;
};

// The ACCEPT question, preset to Y: 'Y', 'N', or 0 for ESC.
char AskAccept(OptionsDialog& d) {
  const int answer = AskYesNo(d.p, d.rules.acceptQuestion, -1);
  if (IsEsc(d.p)) return 0;
  return answer != 0 ? 'Y' : 'N';
}

int NextStartField(const OptionsDialog& d, int failedField) {
  return d.rules.restartAtFirstField ? 0 : failedField;
}

void ShowTermsError(OptionsDialog& d, const TermsError& error) {
  if (error.fault == TermsFault::kCode4Dates) {
    ShowMessage3(d.p, kCode4Line1, kCode4Line2, d.p.common.PressEnterText);
    return;
  }
  const TermsFaultText& text = kTermsFaultTexts.at(static_cast<std::size_t>(error.fault));
  if (d.rules.termsErrorsOnRow20) {
    std::string answer;
    InputText(d.p, text.row20, answer, 1);
  } else {
    ShowMessage(d.p, text.message);
  }
}

// The ACCEPT question under the options screen: Y goes on to the payment
// terms, N edits the options, ESC leaves the dialog.
Stage AcceptOptionsScreen(OptionsDialog& d, std::optional<OptionsExit>& exit, Stage current) {
  switch (AskAccept(d)) {
    case 'Y':
      return Stage::kTermsDisplay;
    case 'N':
      return Stage::kOptionsEdit;
    default:
      exit = OptionsExit::kBack;
      return current;
  }
}

Stage OptionsDisplay(OptionsDialog& d, std::optional<OptionsExit>& exit) {
  d.screen = d.working;
  d.startField = 0;
  ShowOptionsScreen(d.p, d.rules, d.screen, false);
  return AcceptOptionsScreen(d, exit, Stage::kOptionsDisplay);
}

Stage OptionsEdit(OptionsDialog& d, std::optional<OptionsExit>& exit) {
  ShowOptionsScreen(d.p, d.rules, d.screen, true, d.startField);
  if (IsEsc(d.p)) {
    exit = OptionsExit::kLeftOptionsEdit;
    return Stage::kOptionsEdit;
  }
  RunScreen(d.p, kClearRow19);
  if (const auto error = CheckOptions(d.screen, d.rules)) {
    ShowMessage(d.p, error->text + " ERROR");
    d.startField = NextStartField(d, error->field);
    return Stage::kOptionsEdit;
  }
  d.startField = 0;
  d.screen.controllerPassword = UpperCase(d.screen.controllerPassword);
  d.screen.operatorPassword = UpperCase(d.screen.operatorPassword);
  ShowOptionsScreen(d.p, d.rules, d.screen, false);
  return AcceptOptionsScreen(d, exit, Stage::kOptionsEdit);
}

// The ACCEPT question under the payment terms screen: Y hands the values
// over, N edits them, ESC goes back to the options display.
Stage AcceptTerms(OptionsDialog& d, const AcceptOptions& accept, std::optional<OptionsExit>& exit) {
  switch (AskAccept(d)) {
    case 'Y':
      if (accept(d.screen)) exit = OptionsExit::kAccepted;
      return Stage::kTermsDisplay;
    case 'N':
      return Stage::kTermsEdit;
    default:
      return Stage::kOptionsDisplay;
  }
}

Stage TermsDisplay(OptionsDialog& d, const AcceptOptions& accept,
                   std::optional<OptionsExit>& exit) {
  d.startField = 0;
  ShowTermsScreen(d.p, d.screen, false);
  return AcceptTerms(d, accept, exit);
}

Stage TermsEdit(OptionsDialog& d, const AcceptOptions& accept, std::optional<OptionsExit>& exit) {
  ShowTermsScreen(d.p, d.screen, true, d.startField);
  if (IsEsc(d.p)) return Stage::kOptionsDisplay;
  RunScreen(d.p, kClearRow19);
  if (const auto error = CheckTerms(d.screen)) {
    ShowTermsError(d, *error);
    d.startField = NextStartField(d, error->field);
    return Stage::kTermsEdit;
  }
  d.startField = 0;
  ShowTermsScreen(d.p, d.screen, false);
  return AcceptTerms(d, accept, exit);
}

// ---------------------------------------------------------------- GOWN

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
  RequireDone(p, st);  // the record vanished while the user worked
  s.working = values;
  return true;
}

}  // namespace

const OptionScreenRules kMaintenanceRules = {
    .inventoryField = true,
    .acceptQuestion = "[M1901KM2001L]ACCEPT (Y/N):[H]<Y001501157>",
    .checkAgeingPeriod = true,
    .restartAtFirstField = false,
    .termsErrorsOnRow20 = false,
};

const OptionScreenRules kInstallationRules = {
    .inventoryField = false,
    .acceptQuestion = "[M1901KM2001L]ACCEPT (Y/N):[H]<Y001501>",
    .checkAgeingPeriod = false,
    .restartAtFirstField = true,
    .termsErrorsOnRow20 = true,
};

std::optional<OptionError> CheckOptions(const ArOptions& o, const OptionScreenRules& rules) {
  // Invoice numbers are stored as six digits: a negative one is refused with
  // the zero ones, and so are a negative customer type and (in the
  // installation, which does not ask for 1 or more) a negative ageing period.
  if (o.startingNumber <= 0 || o.endingNumber <= 0 || o.resetNumber <= 0 ||
      o.startingNumber > o.endingNumber || o.resetNumber > o.endingNumber)
    return OptionError{"INVOICE NUMBER", optionfield::kStartingNumber};
  if (o.customerType < 0 || o.customerType > 3)
    return OptionError{"SERVICE CHARGE TYPE", optionfield::kCustomerType};
  if (o.ageingPeriod < (rules.checkAgeingPeriod ? 1 : 0))
    return OptionError{"AGE PERIOD LENGTH MUST BE GREATER THAN 0", optionfield::kAgeingPeriod};
  // Amounts are stored in the 4-character form: negative or too large for it
  // is refused here rather than failing when the record is written.
  if (!FitsAmount4(o.minimumCharge))
    return OptionError{"SERVICE CHARGE AMOUNT", optionfield::kMinimumCharge};
  if (o.averageOrEnding != "A" && o.averageOrEnding != "E")
    return OptionError{"DAILY/ENDING BAL", optionfield::kAverageOrEnding};
  for (int i = 0; i < 4; ++i)
    if (!FitsAmount4(o.chargePercent[i]))
      return OptionError{"SERVICE CHARGE PERCENTAGE ERROR FOR CODE " + RightJustify(i, 2),
                         optionfield::kChargePercent + i};
  // The generation number is part of the data file names, three digits.
  if (o.generation < 0) return OptionError{"DATA FILE GENERATION", optionfield::kGeneration};
  return std::nullopt;
}

std::optional<TermsError> CheckTerms(const ArOptions& o) {
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.discountPercent[k] < 0)
      return TermsError{TermsFault::kDiscountPercent, termsfield::DiscountPercent(k)};
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.discountDays[k] < 0)
      return TermsError{TermsFault::kDiscountDays, termsfield::DiscountDays(k)};
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.dueDays[k] < 0) return TermsError{TermsFault::kDueDays, termsfield::DueDays(k)};
  for (int k = 0; k < kCode4; ++k)
    if (o.discountDays[k] > o.dueDays[k])
      return TermsError{TermsFault::kDiscountAfterDue, termsfield::DiscountDays(k)};
  if (OutsideMonth(o.discountDays[kCode4]) || OutsideMonth(o.dueDays[kCode4]))
    return TermsError{TermsFault::kCode4Dates, termsfield::DiscountDays(kCode4)};
  return std::nullopt;
}

OptionsExit RunOptionScreens(Program& p, const OptionScreenRules& rules, const ArOptions& working,
                             const AcceptOptions& accept) {
  OptionsDialog d{p, rules, working, working};
  std::optional<OptionsExit> exit;
  Stage stage = Stage::kOptionsDisplay;
  while (!exit) {
    switch (stage) {
      case Stage::kOptionsDisplay:
        stage = OptionsDisplay(d, exit);
        break;
      case Stage::kOptionsEdit:
        stage = OptionsEdit(d, exit);
        break;
      case Stage::kTermsDisplay:
        stage = TermsDisplay(d, accept, exit);
        break;
      case Stage::kTermsEdit:
        stage = TermsEdit(d, accept, exit);
        break;
    }
  }
  return *exit;
}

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
    OfferNextProgramKeys(p);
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
