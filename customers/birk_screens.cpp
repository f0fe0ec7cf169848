/*
 * Builds the scripts of the customer screen and the list of customer fields they work on.
 * FillScripts loads the table before start-up; LabelsScript then joins the label entries into one
 * script, and AgeingLabels fills the period numbers into another. The edit and show scripts name
 * their fields in the order in which ScreenVars lists the customer's values, so a field added,
 * dropped or moved in one must change in all of them.
 */
#include "customers/birk_screens.h"

#include <array>

#include "shared/convert.h"

namespace qm::birk {

namespace {

// The labels are drawn one after another over the same rows, two columns
// side by side, and the balances beside them afterwards. Only the first label
// clears the customer area ("L": every row below); the others erase just the
// rest of their own row, so that they do not wipe what was drawn before them.
constexpr std::array<const char*, kLabelCount> kLabels = {
    "[M0340ZM0501ZL]CUSTOMER NAME.....:", "[M0601Z]ADDRESS...........:",
    "[M0701Z]ADDRESS...........:",        "[M0801Z]ADDRESS...........:",
    "[M0901Z]TELEPHONE.........:",        "[M1001Z]ACCOUNT TYPE (R/B):",
    "[M1101Z]SERVICE CHG. CODE.:",        "[M1201Z]TERMS CODE........:",
    "[M1301Z]SALES TAX CODE....:",        "[M1401Z]DISCOUNT PERCENT..:",
    "[M1501Z]CREDIT LIMIT......:",        "[M0547Z]DATE LAST DEBIT...:",
    "[M0647Z]AMOUNT LAST DEBIT.:",        "[M0747Z]Y.T.D. DEBITS.....:",
    "[M0847Z]DATE LAST CREDIT..:",        "[M0947Z]AMOUNT LAST CREDIT:",
    "[M1047Z]Y.T.D. CREDITS....:"};

// Seventeen fields, from the customer name to the year-to-date credits, in the order of
// ScreenVars.
constexpr std::string_view kEditRegularScript =
    "[H]<A052125063A062125064A072125064A082125064A092112067C102101068N112101071N122101045"
    "N132103118Q142106056Q152111072D056708079Q066711078Q076711077D086708076Q096711075"
    "Q106612074>";
// The same seventeen fields in the same order as the edit script, so both run on one variable
// list.
constexpr std::string_view kShowRegularScript =
    "[H]<a052125a062125a072125a082125a092112a102101n112101n122101n132103q142106q152111"
    "d056708q066711q076711d086708q096711q106612!";
// The four ageing fields, matching the four values ScreenVars appends for a balance forward
// customer.
constexpr std::string_view kEditAgeingFields = "Q126612065Q136612066Q146612066Q156612066";
constexpr std::string_view kShowAgeingFields = "Q126612Q136612Q146612Q156612";

// The script with text inserted before its last character (the closing ">"
// or "!" of its field list).
std::string InsertedBeforeEnd(std::string_view script, std::string_view text) {
  // The script must not be empty: size() - 1 would wrap round and insert would throw.
  std::string out(script);
  out.insert(out.size() - 1, text);
  return out;
}

}  // namespace

void FillScripts(Program& p) {
  std::vector<std::string>& s = p.Script;
  // Sizes the table first, because the assignments below do not check their index.
  s.resize(kScriptCount);
  // The labels take consecutive numbers from kFirstLabel, which lets LabelsScript collect them
  // with a plain loop.
  for (int i = 0; i < kLabelCount; ++i) s[static_cast<std::size_t>(kFirstLabel + i)] = kLabels[i];
  // The labels have no field list of their own; this entry ends the joined script with an empty
  // one.
  s[kEndOfLabels] = "<>";
  s[kAccept] = "[M20011H]ACCEPT (Y/N):     (D=DELETE)[H]<C001701>";
  s[kAddQuestion] = "[M0340HB]CUSTOMER NOT ON FILE  ADD (Y/N):<Y007301029>";
  s[kClearPrompt] = "[M2001S50]<>";
  s[kCurrentBalance] = "[M0347Z]CURRENT BALANCE...:<Q006612!";
  s[kEditRegular] = kEditRegularScript;
  s[kShowRegular] = kShowRegularScript;
  s[kDeleteQuestion] = "[M2001KHB]DELETE (Y/N):[H]<Y001501>";
  // The four "@@@" marks are filled from left to right by AgeingLabels, so their number and order
  // must match the values it loops over.
  s[kAgeingLabels] =
      "[M1247Z]CURRENT ACTIVITY..:[M1347]  1 - @@@.........:[M1447]@@@ - @@@.........:"
      "[M1547]OVER @@@..........:<>";
  s[kBalanceForward] = "[M1747Z]BALANCE FORWARD...:<Q176612!";
  // Derived from the regular script, so the first seventeen fields stay identical and the ageing
  // fields come last, as in ScreenVars.
  s[kEditBalanceForward] = InsertedBeforeEnd(kEditRegularScript, kEditAgeingFields);
  s[kShowBalanceForward] = InsertedBeforeEnd(kShowRegularScript, kShowAgeingFields);
  s[kControlReportQuestion] =
      "[M0301KH]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
  s[kPaperPrompt] =
      "[M0501KH]SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)[H]<I004401>";
  s[kCustomerIdEntry] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<A001506042>";
  s[kCustomerIdShown] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<a001506!";
  s[kCustomerIdLabel] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<>";
}

std::string LabelsScript(const Program& p) {
  std::string script;
  // The upper bound is included, since the entry at kEndOfLabels closes the script.
  for (int i = kFirstLabel; i <= kEndOfLabels; ++i)
    script += p.Script.at(static_cast<std::size_t>(i));
  return script;
}

// Strips the leading bracketed codes: "[M0601Z]ADDRESS...........:" gives "ADDRESS...........:".
// Text without a "]" comes back whole.
std::string LabelText(std::string_view labelScript) {
  const auto close = labelScript.find(']');
  return std::string(close == std::string_view::npos ? labelScript : labelScript.substr(close + 1));
}

// With a period of 30 the marks become 30, 31, 60 and 60, so the labels read 1 - 30, 31 - 60 and
// OVER 60.
std::string AgeingLabels(std::string_view script, int period) {
  std::string out(script);
  std::size_t at = 0;
  for (int value : {period, period + 1, 2 * period, 2 * period}) {
    at = out.find("@@@", at);
    // A script with fewer marks than values is left as filled so far.
    if (at == std::string::npos) break;
    const std::string number = RightJustify(value, 3);
    out.replace(at, 3, number);
    // Moves past the number just written, so the next search finds the following mark.
    at += number.size();
  }
  return out;
}

// Relies on the numeric order of the screen fields: text fields come before kServiceChargeCode,
// and codes run from there to kSalesTaxCode. Later numbers are amounts unless they are one of the
// two dates, so a new field placed out of order would get the wrong kind.
ValueKind ScreenFieldKind(int screenField) {
  using namespace screenfield;
  if (screenField < kServiceChargeCode) return ValueKind::kText;
  if (screenField <= kSalesTaxCode) return ValueKind::kCode;
  if (screenField == kLastDebitDate || screenField == kLastCreditDate) return ValueKind::kDate;
  return ValueKind::kAmount;
}

// withAgeing must agree with the script being run: 17 variables for the regular scripts, 21 for
// the balance forward ones. Callers derive both from the same IsBalanceForward result.
std::vector<FieldVar> ScreenVars(Customer& c, bool withAgeing) {
  std::vector<FieldVar> vars{c.name,
                             c.address1,
                             c.address2,
                             c.address3,
                             c.telephone,
                             c.accountType,
                             c.serviceChargeCode,
                             c.termsCode,
                             c.salesTaxCode,
                             c.discountPercent,
                             c.creditLimit,
                             c.lastDebitDate,
                             c.lastDebitAmount,
                             c.ytdDebits,
                             c.lastCreditDate,
                             c.lastCreditAmount,
                             c.ytdCredits};
  if (withAgeing) {
    // Appended at the end because the balance forward scripts carry their extra fields after the
    // regular ones.
    vars.insert(vars.end(),
                {c.currentActivity, c.ageingPeriod1, c.ageingPeriod2, c.overAgeingPeriods});
  }
  return vars;
}

}  // namespace qm::birk
