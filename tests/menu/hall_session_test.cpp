// Whole runs of the system through the launcher: sign-on, company creation,
// module checks, passwords, and a program that hands back to the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ReadKeyedRecord;
using testing::RunSession;
using testing::ScopedDataDir;
using testing::ScreenHas;

// Walks through the screens of a session: each expectation finds the first
// screen from the current one on that shows a text.
struct ScreenWalk {
  std::vector<std::string> screens;
  std::size_t at = 0;

  // The screen that shows text, from the current one on; the walk moves there.
  const std::string& Find(std::string_view text) {
    for (std::size_t i = at; i < screens.size(); ++i) {
      if (ScreenHas(screens[i], text)) {
        at = i;
        return screens[i];
      }
    }
    ADD_FAILURE() << "no screen from " << at << " on shows \"" << text << "\"";
    static const std::string none;
    return none;
  }
};

std::string SystemRecord(std::string_view code, std::string_view controller,
                         std::string_view operatorPassword) {
  std::string record(250, ' ');
  record.replace(0, 2, code);
  record.replace(62, controller.size(), controller);
  record.replace(70, operatorPassword.size(), operatorPassword);
  record.replace(78, 3, "004");
  return record;
}

// A company with A/R installed and its passwords set.
void MakePasswordCompany() {
  CompanyHeaderFields fields;
  fields.name = "PASSWORD TEST";
  testing::MakeCompany({.id = "PW",
                        .header = fields,
                        .moduleFlags = "NNYNNNNN",
                        .records = {{"AR", SystemRecord("AR", "BOSS", "CLERK")}}});
}

constexpr const char* kCompanyScreenKeys =
    // name, address 1, address 2 and 3 left blank, G/L size 7, codes as preset
    "ACME TOOLS{ENTER}1 MAIN ST{ENTER}{ENTER}{ENTER}7{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
    // the G/L error; back on field 5: 5, then a compress code with 256
    "{ENTER}5{ENTER}{ENTER}000256000000000{ENTER}{ENTER}{ENTER}"
    // the code error; back on field 7: a good code, then accept
    "{ENTER}027015000000000{ENTER}{ENTER}{ENTER}Y{ENTER}";

// Row 25 of a screen of the screens file.
std::string LegendOf(std::string screen) {
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  return testing::TrimRight(screen.substr(screen.rfind('\n') + 1));
}

TEST(HallSession, FirstStartCreatesCompaniesAndGuardsTheModules) {
  ScopedDataDir dir;
  const std::string keys = std::string("AT{ENTER}{ENTER}A1{ENTER}{ENTER}") + "XY{ENTER}{ENTER}" +
                           kCompanyScreenKeys +
                           // row 09 preselected: ENTER opens module installation
                           "{ENTER}{ESC}"
                           // the A/R row of a company without A/R, then back to the sign-on
                           "C{ENTER}{ESC}"
                           // a second company with every preset kept
                           "QQ{ENTER}{ENTER}SECOND CO{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
                           "{ENTER}{ENTER}{ENTER}{ENTER}Y{ENTER}{ESC}"
                           // chosen again from the company list, then the end of the run
                           "{LIST}{ENTER}{ESC}{ESC}";
  const testing::Session s = RunSession(keys);
  EXPECT_EQ(s.exitStatus, 0) << s.errors;
  ScreenWalk walk{s.screenList()};
  ASSERT_FALSE(walk.screens.empty());
  EXPECT_TRUE(ScreenHas(walk.screens[0], "Quillmark Ensemble II"));
  EXPECT_TRUE(ScreenHas(walk.screens[0], "COMPANY ID................:"));

  walk.Find("'AT' MAY NOT BE USED AS A COMPANY ID.  PLEASE SELECT ANOTHER ID.");
  walk.Find("INVALID COMPANY ID - FIELD MUST CONTAIN TWO LETTERS (A-Z).");
  const std::string& offer = walk.Find("COMPANY ID NOT FOUND.  DO YOU WANT TO ADD IT (Y/N): Y");
  // The key legend offers only the keys that work here.
  EXPECT_EQ(LegendOf(offer), " ENTER=Continue  ESC=Back");
  // The accepted ID stands in place of the prompt's field, not as script text.
  EXPECT_TRUE(ScreenHas(offer, "COMPANY ID................: XY"));
  EXPECT_FALSE(ScreenHas(s.screens, "<C02"));
  walk.Find("G/L ACCOUNT # SIZE.(5 or 6)...:");
  const std::string& glError = walk.Find("INVALID G/L ACCOUNT SIZE");
  EXPECT_TRUE(ScreenHas(glError, "ENTER A '5' OR A '6'"));
  EXPECT_TRUE(ScreenHas(glError, "ADDRESS LINE 1................: 1 MAIN ST"));
  const std::string& codeError = walk.Find("INVALID COMPRESS PRINT CODE");
  EXPECT_TRUE(ScreenHas(codeError, "EACH SET OF 3 CHARACTERS MUST BE LESS THAN 256"));
  // The 5 typed after the first error landed in the G/L field.
  EXPECT_TRUE(ScreenHas(codeError, "G/L ACCOUNT # SIZE.(5 or 6)...: 5"));
  walk.Find("ACCEPT (Y/N).: Y");
  const std::string& mainMenu = walk.Find("MAIN MENU");
  EXPECT_TRUE(ScreenHas(mainMenu, "COMPANY ID: XY"));
  EXPECT_TRUE(ScreenHas(mainMenu, "I - MODULE INSTALLATION"));
  walk.Find("A - A/R INSTALLATION");
  walk.Find("C - ACCOUNTS RECEIVABLE");
  walk.Find("MODULE NOT INSTALLED FOR THIS COMPANY");
  const std::string& signOnAgain = walk.Find("COMPANY ID................:");
  EXPECT_FALSE(ScreenHas(signOnAgain, "COMPANY ID: XY"));
  walk.Find("COMPANY ID: QQ");
  const std::string& list = walk.Find("SELECT COMPANY");
  EXPECT_TRUE(ScreenHas(list, "QQ - SECOND CO"));
  EXPECT_TRUE(ScreenHas(list, "XY - ACME TOOLS"));
  walk.Find("COMPANY ID: QQ");

  const std::string expected =
      "CO"
      "       ACME TOOLS        "  // 3-27, centred
      "1 MAIN ST                "  // 28-52
      + std::string(50, ' ') +     // 53-102
      "000"                        // 103-105 top of form
      "NNNNNNNN"                   // 106-113
      "H"                          // 114
      "5"                          // 115
      "027015000000000"            // 116-130
      "000000000000000"            // 131-145
      "000000000000000"            // 146-160
      + std::string(95, ' ');      // 161-255
  ASSERT_EQ(expected.size(), 255u);
  EXPECT_EQ(ReadKeyedRecord("COMPANY.DXY", "CO"), expected);
  EXPECT_EQ(ReadKeyedRecord("COMPANY.DQQ", "CO").substr(0, 27),
            "CO" + std::string(8, ' ') + "SECOND CO" + std::string(8, ' '));
}

TEST(HallSession, ModulePasswordGetsThreeTries) {
  ScopedDataDir dir;
  MakePasswordCompany();
  // Wrong twice, then the operator password in small letters.
  testing::Session s = RunSession("PW{ENTER}CNOPE{ENTER}{ENTER}{ENTER}{ENTER}clerk{ENTER}");
  ScreenWalk walk{s.screenList()};
  const std::string& first = walk.Find("ENTER PASSWORD:");
  EXPECT_EQ(LegendOf(first), " ENTER=Continue  ESC=Back");
  walk.Find("INVALID PASSWORD");
  const std::string& second = walk.Find("ENTER PASSWORD:");
  EXPECT_FALSE(ScreenHas(second, "ACCESS TO SYSTEM DENIED"));
  walk.Find("INVALID PASSWORD");
  const std::string& arMenu = walk.Find("B - CUSTOMER MAINTENANCE");
  EXPECT_TRUE(ScreenHas(arMenu, "GENERATION #: 004"));
  EXPECT_FALSE(ScreenHas(s.lastScreen(), "ENTER PASSWORD"));

  // Wrong three times: back in the main menu, whose ESC leads to the sign-on.
  s = RunSession("PW{ENTER}CA{ENTER}{ENTER}B{ENTER}{ENTER}{ENTER}{ENTER}{ESC}");
  walk = ScreenWalk{s.screenList()};
  walk.Find("ACCESS TO SYSTEM DENIED AFTER 3 INVALID PASSWORDS");
  const std::string& after = walk.Find("C - ACCOUNTS RECEIVABLE");
  EXPECT_FALSE(ScreenHas(after, "CUSTOMER MAINTENANCE"));
  EXPECT_FALSE(ScreenHas(after, "ENTER PASSWORD"));
  const std::string last = s.lastScreen();
  EXPECT_TRUE(ScreenHas(last, "COMPANY ID................:"));
  EXPECT_FALSE(ScreenHas(last, "MAIN MENU"));
}

TEST(HallSession, InstallationRowsAreChecked) {
  ScopedDataDir dir;
  MakePasswordCompany();
  // A/R installed: its installation is refused, Invoicing may go ahead.
  const testing::Session s = RunSession("PW{ENTER}IA{ENTER}B");
  ScreenWalk walk{s.screenList()};
  walk.Find("MODULE ALREADY INSTALLED FOR THIS COMPANY");
  walk.Find("WISP V4.20");
}

// A system directory of its own beside a copy of the launcher: the menu, its
// files and the stand-in program under the name of the customer program.
void MakeSystemWithStandIn() {
  namespace fs = std::filesystem;
  fs::create_directories("bin/system");
  const fs::path build(QM_BUILD_DIR);
  fs::copy_file(build / "quillmark", "bin/quillmark");
  for (const auto& entry : fs::directory_iterator(build / "system")) {
    const std::string name = entry.path().filename().string();
    if (name == "HALL8.OVL" || name.ends_with(".DAT"))
      fs::copy_file(entry.path(), fs::path("bin/system") / name);
  }
  fs::copy_file(build / "testprograms" / "standin", "bin/system/BIRK8.OVL");
}

testing::Session RunOwnSystem(const std::string& keys) {
  testing::WriteWholeFile("session.keys", keys);
  const int st = std::system(
      "bin/quillmark --data . --date 12/22/26 --keys session.keys --screens session.screens "
      "--printer PRINTER.TXT </dev/null >/dev/null 2>session.errors");
  testing::Session s;
  s.exitStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  s.screens = testing::ReadWholeFile("session.screens");
  s.errors = testing::ReadWholeFile("session.errors");
  return s;
}

TEST(HallSession, ProgramHandsBackToTheSameRowOfTheSameLevel) {
  ScopedDataDir dir;
  MakePasswordCompany();
  MakeSystemWithStandIn();
  // Into A/R with the controller password, customer maintenance; ESC there
  // returns to the menu, where ENTER takes the remembered row again.
  const testing::Session s = RunOwnSystem("PW{ENTER}CBOSS{ENTER}B{ESC}{ENTER}{ESC}");
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  ScreenWalk walk{s.screenList()};
  const std::string& first = walk.Find("STAND-IN PROGRAM:");
  EXPECT_TRUE(ScreenHas(first, "CUSTOMER MAINTENANCE"));  // the banner's title
  EXPECT_TRUE(ScreenHas(first, "MODULE AR  ACCESS C  PATH BAMENU.DAT,03 ARMENU.DAT,02")) << first;
  EXPECT_TRUE(ScreenHas(first, "NEXT A - A/R OPTIONS MAINTENANCE"));
  const std::string& back = walk.Find("D - APPLY OPEN CREDITS");
  EXPECT_TRUE(ScreenHas(back, "COMPANY ID: PW"));
  EXPECT_FALSE(ScreenHas(back, "ENTER PASSWORD"));
  ++walk.at;
  walk.Find("STAND-IN PROGRAM:");
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "APPLY OPEN CREDITS"));
}

}  // namespace
}  // namespace qm
