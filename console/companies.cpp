// The company list of the sign-on: every company file "COMPANY.D" + two
// capital letters in the current directory, with the name from its header.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/keyed.h"

namespace qm {

namespace {

constexpr int kRowsPerPage = 14;
constexpr std::string_view kPrefix = "COMPANY.D";

bool IsCompanyFileName(const std::string& name) {
  if (name.size() != kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0)
    return false;
  return std::all_of(name.end() - 2, name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

// Positions 3-27 of the header "CO"; a file that cannot be read shows as such.
std::string CompanyName(FileServices& fs, const std::string& file) {
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return "(cannot be read)";
  std::string key = "CO";
  key.resize(kMaxKeyLength, ' ');
  RecPtr ptr = 0;
  std::string record;
  std::string name = "(no company header)";
  if (FindKey(fs, handle, findmode::kExact, 1, key, ptr) == 0 &&
      ReadRecord(fs, handle, ptr, record) == 0 && record.size() >= 27) {
    name = record.substr(2, 25);
    name.erase(0, name.find_first_not_of(' '));
  }
  CloseFile(fs, handle);
  return name;
}

struct Company {
  std::string id;
  std::string name;
};

std::vector<Company> Companies() {
  std::vector<Company> companies;
  FileServices fs;
  InitFileServices(fs);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    const std::string file = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !IsCompanyFileName(file)) continue;
    companies.push_back({file.substr(kPrefix.size()), CompanyName(fs, file)});
  }
  std::sort(companies.begin(), companies.end(),
            [](const Company& a, const Company& b) { return a.id < b.id; });
  return companies;
}

std::vector<std::string> PageList(const std::vector<Company>& companies, int first) {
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

int ShowCompanyList(Console& c, std::string& companyId) {
  const std::vector<Company> companies = Companies();
  if (companies.empty()) {
    ShowNoCompanies(c);
    return key::kListBack;
  }
  int first = 0;
  for (;;) {
    std::vector<std::string> list = PageList(companies, first);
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
