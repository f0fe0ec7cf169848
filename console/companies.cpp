// The company list of the sign-on: the companies its caller found, a page
// of 14 at a time.

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"

namespace qm {

namespace {

constexpr int kRowsPerPage = 14;

std::vector<std::string> PageList(const std::vector<CompanyChoice>& companies, int first) {
  const int rows = std::min(kRowsPerPage, static_cast<int>(companies.size()) - first);
  // List 1 at work rows 3.., columns 20-61, one column, its rows counted in.
  const std::string header = "01Y010210320" + FormatCount2(3 + rows + 1) + "6101" +
                             FormatCount2(rows) + "< SELECT COMPANY >";
  std::vector<std::string> list{header};
  for (int i = first; i < first + rows; ++i) {
    std::string name = companies[static_cast<std::size_t>(i)].name.substr(0, 25);
    list.push_back(" " + companies[static_cast<std::size_t>(i)].id + " - " + name);
  }
  return list;
}

// First start: no company file yet. Saying so keeps ENTER on a blank ID from
// being met with silence; the user then types the ID of the company to add.
void ShowNoCompanies(Console& c) {
  constexpr std::string_view kMessageBox = "101015052275<>";
  OpenBox(c, kMessageBox);
  RunScreen(c, "[W10M0202KHB]NO COMPANIES ON FILE - TYPE THE ID OF A NEW COMPANY TO ADD IT<>");
  std::string enter;
  RunScreen(c, "[W10M0402KH]PRESS \x11\xC4\xC4\xD9 TO CONTINUE<I003601>", {FieldVar(enter)});
  CloseBox(c, kMessageBox);
}

}  // namespace

int ShowCompanyList(Console& c, const std::vector<CompanyChoice>& companies,
                    std::string& companyId) {
  if (companies.empty()) {
    ShowNoCompanies(c);
    return key::kListBack;
  }
  int first = 0;
  for (;;) {
    std::vector<std::string> list = PageList(companies, first);
    OfferKeys(c, {.pages = static_cast<int>(companies.size()) > kRowsPerPage});
    const int result = ShowList(c, list);
    CloseList(c, list);
    const int rows = static_cast<int>(list.size()) - 1;
    if (result >= 1 && result <= rows) {
      companyId = companies[static_cast<std::size_t>(first + result - 1)].id;
      return 0;
    }
    if (result == key::kListNextPage && first + kRowsPerPage < static_cast<int>(companies.size())) {
      first += kRowsPerPage;
    } else if (result == key::kListPrevPage && first > 0) {
      first -= kRowsPerPage;
    } else if (result != key::kListNextPage && result != key::kListPrevPage) {
      return key::kListBack;
    }
  }
}

}  // namespace qm
