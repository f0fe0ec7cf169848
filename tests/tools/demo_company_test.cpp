// The demo company: what it holds, the directories it refuses, and the
// system started on it, with every program of its A/R, Invoicing and A/P
// menus run once.
#include "tools/demo_company.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "console/dates.h"
#include "customers/birk.h"
#include "files/ar_item.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/sales_tax.h"
#include "files/service_item.h"
#include "fileutil/file_table.h"
#include "menu/menu_file.h"
#include "tests/support/testing.h"
#include "tools/books_check.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
const std::string kDm(kDemoCompanyId);

std::vector<std::string> Keys(const std::string& file) {
  std::vector<std::string> keys;
  for (const auto& [key, record] : testing::ReadAllRecords(file))
    keys.push_back(key.substr(0, key.find_last_not_of(' ') + 1));
  return keys;
}

TEST(DemoCompany, HoldsBothKindsOfCustomersEveryKindOfItemAndSoundBooks) {
  testing::ScopedDataDir dir;
  ASSERT_EQ(BuildDemoCompany("demo", testing::kRunDate), "");
  EXPECT_EQ(CheckBooks("demo", kDm), std::vector<std::string>{});
  fs::current_path("demo");

  const auto customers = testing::ReadAllRecords(CustomerFileName("", "000", kDm));
  ASSERT_EQ(customers.size(), 30u);
  const std::vector<std::string> taxCodes = Keys(SalesTaxFileName("", kDm));
  std::map<std::string, int> kinds;
  for (const auto& [key, record] : customers) {
    const Customer c = DecodeCustomer(record);
    ++kinds[c.accountType];
    // Customer maintenance takes every one of them as it stands.
    EXPECT_EQ(birk::CheckCustomer(c,
                                  [&](int code) {
                                    return std::find(taxCodes.begin(), taxCodes.end(),
                                                     SalesTaxKey(code)) != taxCodes.end();
                                  }),
              std::nullopt)
        << c.id;
  }
  EXPECT_GE(kinds["R"], 10);
  EXPECT_GE(kinds["B"], 5);

  int runDay = 0;
  ASSERT_EQ(DateToDays(testing::kRunDate, runDay), 0);
  std::set<char> letters;
  bool openCredit = false;
  for (const auto& [key, record] : testing::ReadAllRecords(ItemFileName("", "000", kDm))) {
    const Item item = DecodeItem(record);
    letters.insert(item.typeLetter);
    openCredit = openCredit || item.document == kOpenCreditDocument;
    EXPECT_GT(item.date, runDay - 90) << key;
    EXPECT_LE(item.date, runDay) << key;
  }
  EXPECT_EQ(std::string(letters.begin(), letters.end()), "ABCEFPRSVXYZ");
  EXPECT_TRUE(openCredit);
  EXPECT_EQ(Keys(GlDistributionFileName("", kDm)), (std::vector<std::string>{"V", "X", "Y", "Z"}));
  EXPECT_EQ(taxCodes, (std::vector<std::string>{"000", "005", "006", "007"}));
  EXPECT_EQ(testing::ReadAllRecords(ServiceItemFileName("", kDm)).size(), 8u);
  EXPECT_EQ(testing::ReadAllRecords("ap/APMST000.DDM").size(), 5u);
  // The data-file utility finds each A/P file under the name the check
  // register reads, with a size to show and change.
  const std::string apSystem = testing::ReadKeyedRecord(CompanyFileName(kDm), "AP");
  for (const tuvo::DataFile* f : tuvo::FilesFor('A', tuvo::Option::kSizes)) {
    EXPECT_TRUE(
        fs::is_regular_file(tuvo::DataFileNameOf(*f, "ap/", tuvo::GenerationOf(apSystem), kDm)))
        << f->base;
    EXPECT_GT(tuvo::StoredSize(*f, apSystem, {}), 0) << f->base;
  }
  const std::string header = testing::ReadKeyedRecord(CompanyFileName(kDm), "CO");
  for (const char* module : {"AR", "SI", "AP"})
    EXPECT_EQ(ModuleFlag(header, module), 'Y') << module;
}

TEST(DemoCompany, RefusesADirectoryThatHoldsACompanyOrTheDemosFiles) {
  struct Case {
    const char* what;
    std::function<void()> make;  // in the directory "d"
    std::string date;
    std::string message;
  };
  const Case cases[] = {
      {"another company", [] { testing::MakeCompany({.id = "XY"}); }, testing::kRunDate,
       "already holds a company (COMPANY.DXY)"},
      {"a file of the demo", [] { testing::WriteWholeFile("ARTRN000.DDM", "x"); },
       testing::kRunDate, "already holds ARTRN000.DDM"},
      {"a run date too early for 90 days", [] {}, "02/01/50", "leaves no room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedDataDir top;
    fs::create_directory("d");
    fs::current_path("d");
    c.make();
    fs::current_path(top.path);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator("d")) before.insert(e.path().filename());
    const std::string refusal = BuildDemoCompany("d", c.date);
    EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator("d")) after.insert(e.path().filename());
    EXPECT_EQ(after, before);
  }
  testing::ScopedDataDir top;
  testing::WriteWholeFile("plain", "");
  EXPECT_NE(BuildDemoCompany("plain", testing::kRunDate).find("not a directory"),
            std::string::npos);
  fs::create_directory("empty");
  EXPECT_EQ(BuildDemoCompany("empty", testing::kRunDate), "");
}

// What each program is given after its menu row is chosen: a short piece of
// work, and the way back to its menu.
const std::map<std::string, std::string> kProgramWork = {
    {"GOWN8.OVL", "{ENTER}{ESC}{ESC}"},  // the options shown, left as they are
    {"BIRK8.OVL", "N{ENTER}ACME01{ENTER}{ESC}{ESC}"},
    // A trial run over every customer, its report printed.
    {"MOSS8.OVL", "{ENTER}{ENTER}{ENTER}{ENTER}T{ENTER}N{ENTER}"},
    // A tax code and a distribution code shown, left as they are.
    {"TERN8.OVL", "N{ENTER}7{ENTER}{ESC}{ESC}"},
    {"LARK8.OVL", "N{ENTER}X{ENTER}{ESC}{ESC}"},
    // Every customer's open credits applied, without review.
    {"KELP8.OVL", "N{ENTER}AA{ENTER}"},
    {"REED8.OVL",
     "N{ENTER}ACME01{ENTER}PA{ENTER}1002{ENTER}{ENTER}{ENTER}10{ENTER}{ENTER}Y{ENTER}"
     "{ESC}{ESC}"},
    // The listing of the service items, then one of them shown.
    {"PLUM8.OVL", "Y{ENTER}{ENTER}N{ENTER}N{ENTER}LABOR-HR{ENTER}{ESC}{ESC}{ESC}"},
    // An invoice begun for a customer in the second half, then left.
    {"JADE8.OVL", "I{ENTER}{ENTER}{ENTER}ACME01{ENTER}{ESC}{ESC}{ESC}"},
    {"CORK8.OVL", "I{ENTER}{ENTER}{ENTER}ACME01{ENTER}{ESC}{ESC}{ESC}"},
    {"WREN8.OVL", "{ENTER}{ENTER}"},  // the register printed, not again
};

// The words of a program that failed on its data.
bool ShowsAFailure(const std::string& screen) {
  for (const char* words : {"SYSTEM ERROR", "NOT FOUND", "NOT SET UP", "EMPTY", "MISSING"})
    if (testing::ScreenHas(screen, words)) return true;
  return false;
}

TEST(DemoCompany, OpensAtTheMainMenuAndEveryProgramOfItsMenusRuns) {
  testing::ScopedDataDir dir;
  const testing::Session first = testing::RunSession("DM{ENTER}", {"--demo", "demo"});
  EXPECT_EQ(first.exitStatus, 3) << first.errors;
  EXPECT_NE(first.errors.find("sign on with company ID DM"), std::string::npos) << first.errors;
  EXPECT_TRUE(testing::ScreenHas(first.lastScreen(), "MAIN MENU")) << first.lastScreen();
  EXPECT_TRUE(testing::ScreenHas(first.lastScreen(), "QUILLMARK DEMO COMPANY"));
  EXPECT_TRUE(testing::ScreenHas(first.lastScreen(), "COMPANY ID: DM"));

  hall::MenuFile main;
  ASSERT_TRUE(hall::ReadMenuFile(std::string(QM_SYSTEM_DIR) + "/BAMENU.DAT", main));
  int ran = 0;
  for (const std::string& row : main.rows) {
    const std::string module = hall::RowModule(row);
    if (module != "AR" && module != "SI" && module != "AP") continue;
    hall::MenuFile menu;
    ASSERT_TRUE(hall::ReadMenuFile(std::string(QM_SYSTEM_DIR) + "/" + hall::RowTarget(row), menu));
    for (const std::string& programRow : menu.rows) {
      if (!hall::RowStartsProgram(programRow)) continue;
      const std::string program = hall::RowTarget(programRow).substr(0, 12);
      const std::string file = program.substr(0, program.find(' '));
      if (!fs::exists(std::string(QM_SYSTEM_DIR) + "/" + file)) continue;  // not built yet
      SCOPED_TRACE(file);
      const auto work = kProgramWork.find(file);
      ASSERT_NE(work, kProgramWork.end()) << "no work for " << file << " in the table";
      const testing::Session s =
          testing::RunSession("DM{ENTER}" + std::string(1, hall::RowLetter(row)) +
                                  hall::RowLetter(programRow) + work->second,
                              {"--data", "demo"});
      EXPECT_EQ(s.exitStatus, 3) << s.errors;
      for (const std::string& screen : s.screenList())
        EXPECT_FALSE(ShowsAFailure(screen)) << screen;
      // Back at the program's menu, its row in the list.
      const std::string listed =
          std::string(1, hall::RowLetter(programRow)) + " - " + hall::RowTitle(programRow);
      EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), listed)) << s.lastScreen();
      ++ran;
    }
  }
  EXPECT_GE(ran, 11);
  // The reports of the runs: the trial service charges, the service items,
  // the check register.
  const std::string printed = testing::ReadWholeFile("PRINTER.TXT");
  for (const char* report : {"TRIAL RUN", "SERVICE LISTING", "TOTAL CHECKS WRITTEN"})
    EXPECT_NE(printed.find(report), std::string::npos) << report;
  EXPECT_NE(testing::ReadKeyedRecord("demo/ARTRN000.DDM", "ACME01001002P"), "");  // posted
  EXPECT_EQ(CheckBooks("demo", kDm), std::vector<std::string>{});
}

}  // namespace
}  // namespace qm
