// The check register in whole runs of the system, on A/P data brought in the
// way the README tells a company to: the installation flag and the A/P
// records set with the keyfile tool, then the register from the A/P menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "files/company.h"
#include "tests/apcheck/ap_fixture.h"

namespace qm {
namespace {

// Runs a shell command line with the build's keyfile tool as $K.
int Shell(const std::string& line) {
  const std::string command =
      "K='" + std::string(QM_BUILD_DIR) + "/keyfile'; " + line + " >/dev/null 2>>shell.errors";
  return std::system(command.c_str());
}

// The README's steps for a company whose A/P data is prepared outside the
// system: the A/P flag, the A/P system record, the three files, the records.
const char* const kBringApDataIn[] = {
    "$K set-fields COMPANY.DXY CO company-header 'moduleFlag[1]=Y'",
    "$K make-record ap-system moduleCode=AP dataPath=apdata/ generation=001 checkRunMark=A"
    " | $K load COMPANY.DXY",
    "mkdir -p apdata",
    "$K create apdata/APMST001.DXY --record-length 195 --blocks 200",
    "$K create apdata/APTRN001.DXY --record-length 250 --blocks 400",
    "$K create apdata/APAUTO001.DXY --record-length 250 --blocks 100",
    "{ $K make-record ap-vendor id=V00001 'name=ACME SUPPLY' checkNumber=004711"
    "    checkDate=12/15/26 checkRunMark=A;"
    "  $K make-record ap-vendor id=V00002 'name=BAYSIDE FREIGHT' 'checkNumber=PD BY CR'"
    "    checkDate=12/15/26 checkRunMark=A;"
    "} | $K load apdata/APMST001.DXY",
    "{ $K make-record ap-transaction vendorId=V00001 invoiceNumber=INV-1001 invoiceDate=12/01/26"
    "    amount=250.00 discount=5.00 'applied[0]=250.00' discountTaken=Y checkRunMark=A;"
    "  $K make-record ap-transaction vendorId=V00001 invoiceNumber=INV-1002 invoiceDate=12/05/26"
    "    amount=100.00 'applied[0]=75.00' checkRunMark=A;"
    "  $K make-record ap-transaction vendorId=V00002 invoiceNumber=BF-7 invoiceDate=12/03/26"
    "    amount=80.00 'applied[0]=80.00' checkRunMark=A;"
    "} | $K load apdata/APTRN001.DXY",
};

const std::string kSignOn = "XY{ENTER}";
const std::string kApMenu = "B";
const std::string kCheckRegister = "A";

TEST(WrenEndToEnd, FromTheApMenuOnceTheApDataIsIn) {
  testing::ScopedDataDir dir;
  testing::CompanySpec company;  // as the menu creates it: no module installed
  company.header.name = testing::kApCompanyName;
  testing::MakeCompany(company);

  // Not installed: the menu refuses the A/P menu.
  const testing::Session refused = testing::RunSession(kSignOn + kApMenu + "{ENTER}");
  EXPECT_EQ(refused.exitStatus, 3) << refused.errors;
  const std::vector<std::string> refusedScreens = refused.screenList();
  ASSERT_GE(refusedScreens.size(), 2u);
  EXPECT_TRUE(testing::ScreenHas(refusedScreens[refusedScreens.size() - 2],
                                 "MODULE NOT INSTALLED FOR THIS COMPANY"));
  EXPECT_FALSE(testing::ScreenHas(refused.screens, "CHECK REGISTER"));

  for (const char* step : kBringApDataIn) ASSERT_EQ(Shell(step), 0) << step;

  const testing::Session s =
      testing::RunSession(kSignOn + kApMenu + kCheckRegister + "{ENTER}N{ENTER}");
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "A - CHECK REGISTER")) << s.lastScreen();
  bool paperPrompt = false;
  for (const std::string& screen : s.screenList())
    paperPrompt = paperPrompt || (testing::ScreenHas(screen, "WREN V4.20") &&
                                  testing::ScreenHas(screen, "SET PAPER AT TOP OF FORM"));
  EXPECT_TRUE(paperPrompt);

  const std::vector<std::string> lines = testing::PrintedLines();
  ASSERT_EQ(lines.size(), 66u);
  const std::string blank57(57, ' ');
  EXPECT_EQ(lines[2], "RUN DATE: 12/22/26" + std::string(34, ' ') + "   QUILL TEST COMPANY    " +
                          std::string(39, ' ') + "PAGE 1");
  EXPECT_EQ(lines[3], std::string(57, ' ') + "Accounts Payable");
  EXPECT_EQ(lines[4], std::string(58, ' ') + "CHECK REGISTER");
  const std::vector<std::string> body(lines.begin() + 9, lines.begin() + 25);
  const std::vector<std::string> expected{
      std::string("V00001  ACME SUPPLY                004711    12/15/26    ") +
          "INV-1001          12/01/26        $250.00          $5.00        $245.00",
      blank57 + "INV-1002          12/05/26        $100.00          $0.00        $100.00",
      blank57 + "CREDITS ON ABOVE  INVOICE=        -$25.00          $0.00          $0.00",
      std::string(115, ' ') + "-------------",
      std::string(96, ' ') + "TOTAL THIS CHECK =       $320.00",
      "",
      std::string("V00002  BAYSIDE FREIGHT            PD BY CR  12/15/26    ") +
          "BF-7              12/03/26         $80.00          $0.00         $80.00",
      std::string(115, ' ') + "-------------",
      std::string(96, ' ') + "TOTAL THIS CHECK =        $80.00",
      "",
      std::string(115, ' ') + "=============",
      std::string(58, ' ') +
          "NUMBER OF CHECKS WRITTEN:   1     TOTAL CHECKS WRITTEN =       $400.00",
      "",
      "",
      "*** END OF CHECK REGISTER ***",
      std::string(1, '\0'),  // the normal-print code of a company without codes
  };
  EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace qm
