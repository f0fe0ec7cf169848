/*
 * Draws the two A/R option screens and, on request, lets the user edit them. A screen is built in
 * two passes: the label strings run first, then one field list runs together with a vector of
 * variables taken from the caller's ArOptions. The n-th field belongs to the n-th variable, so a
 * field list, its variable list and the field indices in the header have to change together. Edits
 * land in the caller's values, whose text members are brought back to their widths before the
 * KeyCode is returned.
 */
#include "arsetup/gown_screens.h"

#include <array>
#include <span>
#include <vector>

#include "shared/convert.h"
#include "shared/messages.h"

namespace qm::gown {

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
// Can be appended because kOptionsFields has no end character of its own.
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
// Twenty fields, four for each terms code in code order; the end character is added when the
// screen is run.
constexpr std::string_view kTermsFields =
    "[H]<A052211102Q062206103N072202104N082202105A102211102Q112206103N122202104N132202105A152211"
    "102Q162206103N172202104N182202105A055711102Q065706103N075702104N085702105A105711102Q115706103"
    "N125702104N135702105";

// Pads with blanks or cuts: "AB" at width 8 becomes "AB" and six blanks.
void FitWidth(std::string& text, std::size_t width) {
  text.resize(width, ' ');
}

// Text values keep their field widths whatever the editing left in them.
void FitTextWidths(ArOptions& o) {
  // The sign-on check in GOWN pads the typed password to eight characters and compares whole
  // strings, so a shorter value here would not match.
  FitWidth(o.controllerPassword, 8);
  FitWidth(o.operatorPassword, 8);
  // An emptied field becomes one blank, which CheckOptions refuses because it is neither A nor E.
  FitWidth(o.averageOrEnding, 1);
  for (std::string& description : o.termsDescription) FitWidth(description, 11);
}

// The order is that of the field list: the generation stands sixth here, as
// optionfield::kGeneration says.
std::vector<FieldVar> OptionsVars(ArOptions& o, bool inventoryField) {
  std::vector<FieldVar> vars = {
      o.controllerPassword,  o.operatorPassword, o.reportToGl,         o.allowChanges,
      o.forceControlReports, o.generation,       o.consolidate,        o.ageingPeriod,
      o.autoNumbering,       o.startingNumber,   o.endingNumber,       o.resetNumber,
      o.customerType,        o.minimumCharge,    o.includePastCharges, o.averageOrEnding,
      o.chargePercent[0],    o.chargePercent[1], o.chargePercent[2],   o.chargePercent[3]};
  // Added last, so that fields 1-20 keep their indices with or without it.
  if (inventoryField) vars.emplace_back(o.useInventory);
  return vars;
}

// Code k fills positions 4k+1 to 4k+4: the discount days of code 2 are variable 11, which is
// termsfield::DiscountDays(2).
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

}  // namespace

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
  if (edit) SetStartField(p.console, startField);
  RunScreen(p, fields + FieldListEnd(edit), vars);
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

}  // namespace qm::gown
