/*
 * Supplies the screen scripts and choice lists that drive the open-credit run. RunKelp fills the
 * table before start-up, and the run then fetches each script by its number through ScriptOf. A
 * row picked from the customer or mode list goes through ChosenText and back onto the screen with
 * the matching show script.
 */
#include "credits/kelp_screens.h"

namespace qm::kelp {

void FillScripts(Program& p) {
  std::vector<std::string>& s = p.Script;
  // Must come before the assignments, which index without a bounds check; entry 0 is left as it
  // is.
  s.resize(kScriptCount);
  s[kControlReportQuestion] =
      "[M0301LK]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
  s[kPaperPrompt] =
      "[M0501LK]SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)[H]<I004401>";
  s[kClearChoice] = "[M0701K]<>";
  s[kShowChoice] = "[M0701KH]<A000100!";
  s[kClearMode] = "[M0901K]<>";
  s[kShowMode] = "[M0901KH]<A000100!";
  s[kRunAcceptance] = "[M1101LK]ACCEPT (Y/N):[H]<Y001501157>";
  s[kCustomerIdEntry] = "[M0301LK]CUSTOMER ID.:[HS14]('ESC' TO END)<A001506126>";
  s[kReviewScreen] =
      "[M0301LK]CUSTOMER     [M0350L]UNPAID INVOICES:[M0450]OPEN CREDITS...:[H]"
      "<a031506a032300q036712a042300q046712!";
  s[kInvoiceEntry] = "[M0601LK]INVOICE #:[M0621H]('ESC' TO END)[H]<A001206142>";
  s[kInvoiceShown] = "[H]<A001206!";
  s[kInvoiceBalance] = "[H]<q062111!";
  s[kApplyQuestion] = "[M0632L]  APPLY CREDIT (Y/N):[H]<Y005401>";
  s[kSequenceConfirm] = "[M2001Z]ACCEPT (Y/N):<Y001501>";
}

std::vector<std::string> CustomerChoiceList() {
  return {"01Y01021072511550102AS<< SELECT >", "A - ALL CUSTOMERS <018>",
          "S - SELECTED CUSTOMERS <018>"};
}

// The header takes index 0, so a row's index is its choice number. ChooseRun tests for row 2 to
// set automatic mode, so reordering the rows would swap the modes.
std::vector<std::string> ModeList() {
  return {"01Y01021092513550102RA<< SELECT >", "R - REVIEW EACH CUSTOMER <002>",
          "A - AUTOMATIC <002>"};
}

std::vector<std::string> ApplicationList() {
  return {"01Y01021071510650102SI<< SELECT >", "S - APPLY CREDIT TO SPECIFIC INVOICE <117>",
          "I - APPLY CREDIT IN INVOICE NUMBER SEQUENCE <117>"};
}

// "R - REVIEW EACH CUSTOMER <002>" gives "REVIEW EACH CUSTOMER": the tail from the last " <" goes,
// then the four characters "R - ".
std::string ChosenText(std::string_view row) {
  const std::size_t end = row.rfind(" <");
  const std::string_view text = row.substr(0, end == std::string_view::npos ? row.size() : end);
  // The length test also keeps substr from throwing on a row shorter than four characters.
  return text.size() > 4 ? std::string(text.substr(4)) : std::string();
}

}  // namespace qm::kelp
