#include "transactions/reed_screens.h"

namespace qm::reed {

namespace {

// The customer's part of the screen: name, account type and terms on the
// left, the balance and the last debit and credit on the right. The first
// label clears the work area below the ID prompt; the right-hand labels
// erase only the rest of their rows.
constexpr std::string_view kCustomerLabelScript =
    "[M0501ZL]CUSTOMER NAME.....:[M0601Z]ACCOUNT TYPE (R/B):[M0701Z]TERMS CODE........:"
    "[M0547Z]CURRENT BALANCE...:[M0647Z]DATE LAST DEBIT...:[M0747Z]AMOUNT LAST DEBIT.:"
    "[M0847Z]DATE LAST CREDIT..:[M0947Z]AMOUNT LAST CREDIT:<>";
constexpr std::string_view kShowCustomerScript =
    "[H]<a052125c062101n072101q056612d066708q076711d086708q096711!";

// The entry: the type, then the five fields edited together.
constexpr std::string_view kEntryLabelScript =
    "[M1101ZL]TRANSACTION TYPE..:[M1201Z]DOCUMENT NUMBER...:[M1301Z]TRANSACTION DATE..:"
    "[M1401Z]DUE DATE..........:[M1501Z]AMOUNT............:[M1601Z]DESCRIPTION.......:<>";
constexpr std::string_view kEditEntryScript =
    "[H]<A122106191D132108192D142108193Q152112194A162110195>";
constexpr std::string_view kShowEntryScript = "[H]<a122106d132108d142108q152112a162110!";

// The display texts of a label script: what stands between its directive
// groups, without the closing field list.
std::vector<std::string> LabelTexts(std::string_view script) {
  std::vector<std::string> labels;
  std::size_t at = 0;
  while (at < script.size()) {
    if (script[at] == '[') {
      const auto close = script.find(']', at);
      if (close == std::string_view::npos) break;
      at = close + 1;
      continue;
    }
    const auto next = script.find_first_of("[<", at);
    labels.emplace_back(script.substr(at, next - at));
    if (next == std::string_view::npos || script[next] == '<') break;
    at = next;
  }
  return labels;
}

}  // namespace

void FillScripts(Program& p) {
  std::vector<std::string>& s = p.Script;
  s.resize(kScriptCount);
  s[kControlReportQuestion] =
      "[M0301KH]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
  s[kPaperPrompt] =
      "[M0501KH]SET PAPER AT TOP OF FORM - PRESS 'ENTER'      ('ESC' TO END)[H]<I004401>";
  s[kCustomerIdEntry] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<A001506042>";
  s[kCustomerIdShown] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<a001506!";
  s[kCustomerIdLabel] = "[M0301KL]CUSTOMER ID.:[M0024H]('ESC' TO END)<>";
  s[kCustomerLabels] = kCustomerLabelScript;
  s[kShowCustomer] = kShowCustomerScript;
  s[kBalanceForward] = "[M0801]BALANCE FORWARD...:[H]<q082112!";
  s[kEntryLabels] = kEntryLabelScript;
  s[kTypeEntry] = "[H]<C112102190>";
  s[kTypeName] = "[M1121Z]";
  s[kEditEntry] = kEditEntryScript;
  s[kShowEntry] = kShowEntryScript;
  s[kAccept] = "[M20011H]ACCEPT (Y/N):[H]<C001701196>";
  s[kClearPrompt] = "[M2001S50]<>";
}

std::vector<std::string> EntryLabels(const Program& p) {
  return LabelTexts(p.Script.at(kEntryLabels));
}

std::vector<std::string> FigureLabels(const Program& p) {
  std::vector<std::string> labels = LabelTexts(p.Script.at(kCustomerLabels));
  // The first three are the name, the account type and the terms code.
  labels.erase(labels.begin(), labels.begin() + 3);
  return labels;
}

std::string TypeNameShown(const TransactionType& t) {
  const std::string_view name = t.name;
  return std::string(name.substr(name.find_first_not_of(' ')));
}

std::vector<FieldVar> CustomerVars(Customer& c) {
  return {c.name,          c.accountType,     c.termsCode,      c.currentBalance,
          c.lastDebitDate, c.lastDebitAmount, c.lastCreditDate, c.lastCreditAmount};
}

std::vector<FieldVar> EntryVars(Entry& e) {
  return {e.document, e.date, e.dueDate, e.amount, e.description};
}

}  // namespace qm::reed
