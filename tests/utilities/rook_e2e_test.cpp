// Company information maintenance in a whole run of the system: the main
// menu refuses the deactivated A/R module and sends the user to the
// utilities menu, where the module is reactivated; then its menu opens.
#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::ScreenHas;

TEST(RookEndToEnd, ADeactivatedModuleIsReactivatedFromTheUtilitiesMenu) {
  testing::ScopedDataDir dir;
  testing::MakeCompany({.id = "XY",
                        .header = {.name = "QUILL TEST COMPANY"},
                        .moduleFlags = "NNINNNNN",
                        .ar = testing::ArData{.dataFiles = false}});
  const testing::Session s = testing::RunSession(
      "XY{ENTER}C{ENTER}"                      // A/R: deactivated
      "UBN{ENTER}{DOWN}{ENTER}"                // utilities, company information, the flags
      "{DOWN}{DOWN}{ENTER}Y{ENTER}{ESC}{ESC}"  // A/R reactivated
      "{ESC}C");                               // back to the main menu, A/R again
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  const std::vector<std::string> screens = s.screenList();
  bool refused = false;
  std::string question;
  std::string options;
  std::string flags;
  for (const std::string& screen : screens) {
    refused = refused || ScreenHas(screen, "PROGRAM ON THE UTILITIES MENU TO REACTIVATE.");
    if (question.empty() && ScreenHas(screen, "ROOK M4.20") &&
        ScreenHas(screen, "PRINT CONTROL REPORT"))
      question = screen;
    if (options.empty() && ScreenHas(screen, "CHANGE NAME, ADDRESS AND PRINTER CODES"))
      options = screen;
    if (flags.empty() && ScreenHas(screen, "REACTIVATE ACCOUNTS RECEIVABLE (Y/N): N"))
      flags = screen;
  }
  EXPECT_TRUE(refused);
  // The question and the options list leave for the next program.
  EXPECT_TRUE(ScreenHas(question, "ESC=Back  F3=Select program  F10=Main menu")) << question;
  EXPECT_TRUE(ScreenHas(options, "ESC=Back  F10=Main menu")) << options;
  EXPECT_EQ(testing::ScreenLines(flags), testing::Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║ROOK M4.20               MAINTAIN COMPANY INFORMATION      COMPANY ID: XY     ║
║12/22/26                     QUILL TEST COMPANY                               ║
╚══════════════════════════════════════════════════════════════════════════════╝


         ┌────────────────────── MODULE FLAGS ───────────────────────┐
         │ GL  GENERAL LEDGER        N NOT INSTALLED                 │
         │ AP  ACCOUNTS PAYABLE      N NOT INSTALLED                 │
         │ AR  ACCOUNTS RECEIVABLE   I DEACTIVATED                   │
         │ SI  INVOICING             N NOT INSTALLED                 │
         │ IN  INVENTORY             N NOT INSTALLED                 │
         │ PR  PAYROLL               N NOT INSTALLED                 │
         │ FA  FIXED ASSETS          N NOT INSTALLED                 │
         │ JC  JOB COST              N NOT INSTALLED                 │
         └───────────────────────────────────────────────────────────┘







REACTIVATE ACCOUNTS RECEIVABLE (Y/N): N
 Y changes the module's installation flag as asked; N leaves it.       ESC=Back)"));
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "A - A/R OPTIONS MAINTENANCE")) << s.lastScreen();
  EXPECT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "CO").substr(105, 8), "NNYNNNNN");
}

}  // namespace
}  // namespace qm
