/*
 * Runs the A/R option dialog: it shows the options and payment terms screens, lets the user edit
 * them, checks what was typed and hands the accepted values to the caller. RunOptionScreens is a
 * loop over four stages; each stage function draws its screen, asks or edits, and returns the next
 * stage, or sets the exit value that ends the loop. All stages share one OptionsDialog, whose
 * `screen` copy takes the edits while `working` stays the state to return to. Checks run after an
 * edit only, so values accepted straight from the display reach `accept` as they came from
 * `working`.
 */
#include "arsetup/option_screens.h"

#include <array>
#include <span>
#include <vector>

#include "shared/convert.h"
#include "shared/messages.h"

namespace qm {

namespace {

// Options screen: the label lines, each run with "<>" appended; each goes on
// where the one before stopped.
constexpr std::array<std::string_view, 6> kOptionsLabels = {
    "[M0201KL]A/R PASSWORDS[RM0005]CONTROLLER...........:[RM0005]OPERATOR.............:[R]REPORT "
    "TO G/L.(Y/N)......:",
    "[R]ALLOW CHANGES/DELETIONS..:[R]FORCE CONTROL REPORTS....:[R]DATA FILE "
    "GENERATION.....:[R]CONSOLIDATE A/R TRANS....:",
    "[R]LENGTH OF AGEING PERIOD..:[R]INVOICE NUMBERING OPTIONS[RM0005]AUTO NUMBERING "
    "(Y/N).:[RM0005]STARTING NUMBER......:",
    "[RM0005]ENDING NUMBER........:[RM0005]RESET NUMBER.........:",
    "[M0238]SERVICE CHARGE OPTIONS[RM0043]TYPE OF CUSTOMERS........:[RM0043]MINIMUM SERVICE "
    "CHARGE...:[RM0043]INCLUDE PAST SVC.CHG.....:[RM0043]AVG DAILY OR ENDING BAL..:",
    "[RM0038]SERVICE CHARGE PERCENTAGES",
};
// Kept apart from kOptionsLabels because the inventory label may have to follow in the same run.
constexpr std::string_view kPercentLabels =
    "[RM0043]CODE 0...................:[RM0043]CODE 1...................:[RM0043]CODE "
    "2...................:[RM0043]CODE 3...................:";
constexpr std::string_view kInventoryLabel = "[RRM0038]USE INVENTORY IN S/I..........:";

// The 20 fields both programs edit, then the inventory field of maintenance.
constexpr std::string_view kOptionsFields =
    "[H]<A032808106A042808107Y052801108Y062801109Y072801110N082803111Y092801112N102803113Y122801"
    "114N132806115N142806116N152806121N037001122Q047008123Y057001124C067001125Q087006070Q097006070"
    "Q107006070Q117006070";
// Can be appended because kOptionsFields has no end character; FieldListEnd supplies it last.
constexpr std::string_view kInventoryField = "Y137001082";

// Payment terms screen.
constexpr std::array<std::string_view, 5> kTermsLabels = {
    "[M0201KL]PAYMENT TERMS OPTIONS[RRM0002]TERMS CODE 0[RM0005]DESCRIPTION....:[RM0005]DISCOUNT "
    "%.....:[RM0005]DISCOUNT DAYS..:[RM0005]DUE DAYS......:",
    "[RM0002]TERMS CODE 1[RM0005]DESCRIPTION....:[RM0005]DISCOUNT %.....:[RM0005]DISCOUNT "
    "DAYS..:[RM0005]DUE DAYS.......:",
    "[RM0002]TERMS CODE 2[RM0005]DESCRIPTION....:[RM0005]DISCOUNT %.....:[RM0005]DISCOUNT "
    "DAYS..:[RM0005]DUE DAYS.......:",
    "[M0435]TERMS CODE 3[RM0040]DESCRIPTION....:[RM0040]DISCOUNT %.....:[RM0040]DISCOUNT "
    "DAYS..:[RM0040]DUE DAYS.......:",
    "[RM0035]TERMS CODE 4  * FOR SPECIAL USE *[RM0040]DESCRIPTION....:[RM0040]DISCOUNT "
    "%.....:[RM0040]DISCOUNT DATE..:[RM0040]DUE DATE.......:",
};
// Twenty fields, description, percentage, discount days and due days for each code; TermsVars has
// to follow the same order.
constexpr std::string_view kTermsFields =
    "[H]<A052211102Q062206103N072202104N082202105A102211102Q112206103N122202104N132202105A152211"
    "102Q162206103N172202104N182202105A055711102Q065706103N075702104N085702105A105711102Q115706103"
    "N125702104N135702105";

constexpr std::string_view kClearRow19 = "[M1901L]<>";
constexpr int kTermsCodes = 5;
// Index of the terms code whose two day values are dates in a month; CheckTerms leaves it out of
// the days comparison and tests its range instead.
constexpr int kCode4 = 4;
constexpr int kLastDayOfMonth = 30;

// The texts of the payment terms errors: the message of maintenance and the
// row-20 line of the installation (which waits for one key).
struct TermsFaultText {
  std::string_view message;
  std::string_view row20;
};
// Indexed by the value of TermsFault, so the rows must keep the order of that enum. kCode4Dates
// has no row; ShowTermsError handles it before the lookup.
constexpr std::array<TermsFaultText, 4> kTermsFaultTexts = {{
    {"DISCOUNT PERCENTAGE LESS THAN ZERO.",
     "[M2001HKB]DISCOUNT PERCENTAGE LESS THAN ZERO.<I003801>"},
    {"DISCOUNT DAYS LESS THAN ZERO.", "[M2001HKB]DISCOUNT DAYS LESS THAN ZERO.<I003201>"},
    {"DUE DAYS LESS THAN ZERO.", "[M2001HKB]DUE DAYS LESS THAN ZERO.<I002701>"},
    {"DISCOUNT DAYS MUST BE LESS THAN DUE DAYS.",
     "[M2001HKB]DISCOUNT DAYS MUST BE LESS THAN DUE DAYS.<I004501>"},
}};
constexpr std::string_view kCode4Line1 =
    "DISCOUNT DATE AND DUE DATE FOR TERMS CODE 4 MUST BE IN THE";
constexpr std::string_view kCode4Line2 = "RANGE OF 1-30.";

// Pads with blanks or cuts: "AB" at width 8 becomes "AB" and six blanks.
void FitWidth(std::string& text, std::size_t width) {
  text.resize(width, ' ');
}

// Text values keep their field widths whatever the editing left in them.
void FitTextWidths(ArOptions& o) {
  FitWidth(o.controllerPassword, 8);
  FitWidth(o.operatorPassword, 8);
  // An emptied field becomes one blank, which CheckOptions then refuses.
  FitWidth(o.averageOrEnding, 1);
  for (std::string& description : o.termsDescription) FitWidth(description, 11);
}

// The position in this list, counted from 1, is the field number used by CheckOptions:
// ageingPeriod is eighth, and its error names field 8.
std::vector<FieldVar> OptionsVars(ArOptions& o, bool inventoryField) {
  std::vector<FieldVar> vars = {
      o.controllerPassword,  o.operatorPassword, o.reportToGl,         o.allowChanges,
      o.forceControlReports, o.generation,       o.consolidate,        o.ageingPeriod,
      o.autoNumbering,       o.startingNumber,   o.endingNumber,       o.resetNumber,
      o.customerType,        o.minimumCharge,    o.includePastCharges, o.averageOrEnding,
      o.chargePercent[0],    o.chargePercent[1], o.chargePercent[2],   o.chargePercent[3]};
  // Added last, so that the field numbers 1-20 hold in both programs.
  if (inventoryField) vars.emplace_back(o.useInventory);
  return vars;
}

// Appends four variables per code, which gives the 4k+1 to 4k+4 numbering that the field functions
// below compute.
std::vector<FieldVar> TermsVars(ArOptions& o) {
  std::vector<FieldVar> vars;
  for (int k = 0; k < kTermsCodes; ++k) {
    vars.emplace_back(o.termsDescription[k]);
    vars.emplace_back(o.discountPercent[k]);
    vars.emplace_back(o.discountDays[k]);
    vars.emplace_back(o.dueDays[k]);
  }
  return vars;
}

std::string FieldListEnd(bool edit) {
  return edit ? ">" : "!";
}

// Reads the key left by the latest input, so it has to be called before anything else is run on
// the screen.
bool IsEsc(const Program& p) {
  return p.KeyCode == key::kEscCode;
}

// Fields of terms code k (0-4): 4k+1 description ... 4k+4 due days.
int DiscountPercentField(int k) {
  return 4 * k + 2;
}
int DiscountDaysField(int k) {
  return 4 * k + 3;
}
int DueDaysField(int k) {
  return 4 * k + 4;
}

bool OutsideMonth(int day) {
  return day < 1 || day > kLastDayOfMonth;
}

}  // namespace

// Maintenance puts the cursor back on the failed field and refuses an ageing period of 0.
const OptionScreenRules kMaintenanceRules = {
    .inventoryField = true,
    .acceptQuestion = "[M1901KM2001L]ACCEPT (Y/N):[H]<Y001501157>",
    .checkAgeingPeriod = true,
    .restartAtFirstField = false,
    .termsErrorsOnRow20 = false,
};

// The installation accepts an ageing period of 0 and starts each repeated edit at the first field.
const OptionScreenRules kInstallationRules = {
    .inventoryField = false,
    .acceptQuestion = "[M1901KM2001L]ACCEPT (Y/N):[H]<Y001501>",
    .checkAgeingPeriod = false,
    .restartAtFirstField = true,
    .termsErrorsOnRow20 = true,
};

// Returns the first fault only, and the order is not that of the screen: field 10 is tested before
// field 8. A wrong starting, ending or reset number always names field 10. The reset number is
// compared with the ending number alone, so 100 to 200 with reset 50 passes and with reset 250
// fails.
std::optional<OptionError> CheckOptions(const ArOptions& o, const OptionScreenRules& rules) {
  // Invoice numbers are stored as six digits: a negative one is refused with
  // the zero ones, and so are a negative customer type and (in the
  // installation, which does not ask for 1 or more) a negative ageing period.
  if (o.startingNumber <= 0 || o.endingNumber <= 0 || o.resetNumber <= 0 ||
      o.startingNumber > o.endingNumber || o.resetNumber > o.endingNumber)
    return OptionError{"INVOICE NUMBER", 10};
  if (o.customerType < 0 || o.customerType > 3) return OptionError{"SERVICE CHARGE TYPE", 13};
  // The lowest period allowed is 1 under maintenance rules and 0 under installation rules.
  if (o.ageingPeriod < (rules.checkAgeingPeriod ? 1 : 0))
    return OptionError{"AGE PERIOD LENGTH MUST BE GREATER THAN 0", 8};
  // Amounts are stored in the 4-character form: negative or too large for it
  // is refused here rather than failing when the record is written.
  if (!FitsAmount4(o.minimumCharge)) return OptionError{"SERVICE CHARGE AMOUNT", 14};
  // The comparison is exact, so a lower-case "a" is refused.
  if (o.averageOrEnding != "A" && o.averageOrEnding != "E")
    return OptionError{"DAILY/ENDING BAL", 16};
  // The percentages are fields 17-20; a bad one for code 2 names field 19.
  for (int i = 0; i < 4; ++i)
    if (!FitsAmount4(o.chargePercent[i]))
      return OptionError{"SERVICE CHARGE PERCENTAGE ERROR FOR CODE " + RightJustify(i, 2), 17 + i};
  // The generation number is part of the data file names, three digits.
  if (o.generation < 0) return OptionError{"DATA FILE GENERATION", 6};
  return std::nullopt;
}

// Tests one kind of fault over all codes before the next kind. With negative due days on code 0
// and a negative percentage on code 4, the percentage is reported first, at field 4*4+2 = 18.
std::optional<TermsError> CheckTerms(const ArOptions& o) {
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.discountPercent[k] < 0)
      return TermsError{TermsFault::kDiscountPercent, DiscountPercentField(k)};
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.discountDays[k] < 0) return TermsError{TermsFault::kDiscountDays, DiscountDaysField(k)};
  for (int k = 0; k < kTermsCodes; ++k)
    if (o.dueDays[k] < 0) return TermsError{TermsFault::kDueDays, DueDaysField(k)};
  // Equal values pass: 10 discount days with 10 due days is accepted. Code 4 is left out, so a
  // discount date of 25 with a due date of 10 is accepted too.
  for (int k = 0; k < kCode4; ++k)
    if (o.discountDays[k] > o.dueDays[k])
      return TermsError{TermsFault::kDiscountAfterDue, DiscountDaysField(k)};
  // A 0 gets past the tests for negative values and is caught here. Either date being wrong names
  // the discount date, field 19.
  if (OutsideMonth(o.discountDays[kCode4]) || OutsideMonth(o.dueDays[kCode4]))
    return TermsError{TermsFault::kCode4Dates, DiscountDaysField(kCode4)};
  return std::nullopt;
}

// Also used to redraw after an edit. `values` is not const because the fields are bound to it and
// its text widths are adjusted even on a plain display.
int ShowOptionsScreen(Program& p, const OptionScreenRules& rules, ArOptions& values, bool edit,
                      int startField) {
  for (std::string_view line : kOptionsLabels) RunScreen(p, std::string(line) + "<>");
  RunScreen(p, std::string(kPercentLabels) +
                   std::string(rules.inventoryField ? kInventoryLabel : "") + "<>");
  std::string fields(kOptionsFields);
  if (rules.inventoryField) fields += kInventoryField;
  // Must be built with the same inventoryField choice as the field list, or fields and variables
  // no longer pair up.
  const std::vector<FieldVar> vars = OptionsVars(values, rules.inventoryField);
  // Set ahead of the run that does the editing; a display has no cursor position to prepare.
  if (edit) SetStartField(p.console, startField);
  RunScreen(p, fields + FieldListEnd(edit), vars);
  // Done after every run, so the checks and `accept` see text of fixed width.
  FitTextWidths(values);
  return p.KeyCode;
}

int ShowTermsScreen(Program& p, ArOptions& values, bool edit, int startField) {
  for (std::string_view line : kTermsLabels) RunScreen(p, std::string(line) + "<>");
  const std::vector<FieldVar> vars = TermsVars(values);
  if (edit) SetStartField(p.console, startField);
  RunScreen(p, std::string(kTermsFields) + FieldListEnd(edit), vars);
  FitTextWidths(values);
  return p.KeyCode;
}

namespace {

// The states of the loop in RunOptionScreens. The display stages ask for acceptance at once; the
// edit stages do so after the checks have passed.
enum class Stage { kOptionsDisplay, kOptionsEdit, kTermsDisplay, kTermsEdit };

// One run of the option screens: the values on the screens and where the
// next edit starts.
struct OptionsDialog {
  Program& p;
  const OptionScreenRules& rules;
  // A reference to the caller's values, not a copy: in GOWN a successful `accept` updates that
  // same object.
  const ArOptions& working;
  // Separate copy that takes the edits, so dropping them means copying `working` again.
  ArOptions screen;
  // 0 stands for the first field; otherwise the 1-based number of the field that failed.
  int startField = 0;
};

// The ACCEPT question, preset to Y: 'Y', 'N', or 0 for ESC.
char AskAccept(OptionsDialog& d) {
  const int answer = AskYesNo(d.p, d.rules.acceptQuestion, -1);
  // Tested before the answer is used, since ESC is neither Y nor N.
  if (IsEsc(d.p)) return 0;
  return answer != 0 ? 'Y' : 'N';
}

// After a wrong customer type the next edit starts at field 13 in maintenance and at the first
// field in the installation.
int NextStartField(const OptionsDialog& d, int failedField) {
  return d.rules.restartAtFirstField ? 0 : failedField;
}

void ShowTermsError(OptionsDialog& d, const TermsError& error) {
  if (error.fault == TermsFault::kCode4Dates) {
    // Code 4 needs two lines of text, so it gets the message box under both rule sets.
    ShowMessage3(d.p, kCode4Line1, kCode4Line2, d.p.common.PressEnterText);
    return;
  }
  // at() throws for a fault without a row, so a new TermsFault needs a text here or a case of its
  // own above.
  const TermsFaultText& text = kTermsFaultTexts.at(static_cast<std::size_t>(error.fault));
  if (d.rules.termsErrorsOnRow20) {
    // Only makes the program wait for input; what is typed is dropped.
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
      // The value no longer matters: the loop stops because exit is set.
      return current;
  }
}

Stage OptionsDisplay(OptionsDialog& d, std::optional<OptionsExit>& exit) {
  // This copy is what undoes edits. Every way back from the terms stages leads here, so changes to
  // both screens are lost together.
  d.screen = d.working;
  d.startField = 0;
  ShowOptionsScreen(d.p, d.rules, d.screen, false);
  return AcceptOptionsScreen(d, exit, Stage::kOptionsDisplay);
}

// A failed check returns this same stage, and `screen` is not reloaded, so the user corrects the
// values just typed.
Stage OptionsEdit(OptionsDialog& d, std::optional<OptionsExit>& exit) {
  ShowOptionsScreen(d.p, d.rules, d.screen, true, d.startField);
  if (IsEsc(d.p)) {
    // Kept distinct from kBack because GOWN ends the program on this exit but returns to its first
    // prompt on the other.
    exit = OptionsExit::kLeftOptionsEdit;
    return Stage::kOptionsEdit;
  }
  // Runs before the checks, so it happens whether they pass or fail.
  RunScreen(d.p, kClearRow19);
  if (const auto error = CheckOptions(d.screen, d.rules)) {
    ShowMessage(d.p, error->text + " ERROR");
    d.startField = NextStartField(d, error->field);
    return Stage::kOptionsEdit;
  }
  // The last edit passed, so answering N now starts again at the first field.
  d.startField = 0;
  // Changed before the redisplay, so the user accepts the same passwords that are handed over.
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
      // When `accept` returns false, exit stays empty and the terms display comes up again with
      // `screen` intact, so Y can be tried again.
      if (accept(d.screen)) exit = OptionsExit::kAccepted;
      return Stage::kTermsDisplay;
    case 'N':
      return Stage::kTermsEdit;
    default:
      return Stage::kOptionsDisplay;
  }
}

// Unlike OptionsDisplay it does not reload `screen`, which by now holds the edits of the options
// screen.
Stage TermsDisplay(OptionsDialog& d, const AcceptOptions& accept,
                   std::optional<OptionsExit>& exit) {
  d.startField = 0;
  ShowTermsScreen(d.p, d.screen, false);
  return AcceptTerms(d, accept, exit);
}

Stage TermsEdit(OptionsDialog& d, const AcceptOptions& accept, std::optional<OptionsExit>& exit) {
  ShowTermsScreen(d.p, d.screen, true, d.startField);
  // Leaves exit empty: ESC here goes one screen back and does not end the dialog as it does in
  // OptionsEdit.
  if (IsEsc(d.p)) return Stage::kOptionsDisplay;
  RunScreen(d.p, kClearRow19);
  if (const auto error = CheckTerms(d.screen)) {
    ShowTermsError(d, *error);
    // A failure on the due days of code 1, field 8, brings the cursor back there in maintenance.
    d.startField = NextStartField(d, error->field);
    return Stage::kTermsEdit;
  }
  d.startField = 0;
  ShowTermsScreen(d.p, d.screen, false);
  return AcceptTerms(d, accept, exit);
}

}  // namespace

// Returns only through a stage that sets exit: ESC at the options ACCEPT question, ESC while
// editing the options, or a successful `accept`.
OptionsExit RunOptionScreens(Program& p, const OptionScreenRules& rules, const ArOptions& working,
                             const AcceptOptions& accept) {
  // `screen` starts as a copy of `working`, and the first stage copies it again.
  OptionsDialog d{p, rules, working, working};
  // Empty means the dialog goes on; the stage functions receive it by reference.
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

}  // namespace qm
