// The code file maintenance programs in whole runs of the system, from the
// sign-on through the A/R menu: what they add is what the service-charge run
// and customer maintenance need.
#include <gtest/gtest.h>

#include "files/customer.h"
#include "tests/reference/reference_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::Expected;
using testing::ReadKeyedRecord;
using testing::Repeat;
using testing::ScreenHas;
using testing::ScreenLines;

const std::string kToArMenu = "XY{ENTER}C";  // no passwords are set

// The first screen that holds every text, or "".
std::string ScreenWith(const std::vector<std::string>& screens,
                       std::initializer_list<std::string_view> texts) {
  for (const std::string& s : screens) {
    bool all = true;
    for (std::string_view t : texts) all = all && ScreenHas(s, t);
    if (all) return s;
  }
  return "";
}

TEST(ReferenceEndToEnd, TheServiceChargeRunStartsOnceTheVAccountsAreOnFile) {
  testing::ScopedDataDir dir;
  ArOptions options;
  options.customerType = 3;
  options.chargePercent = {0, 1800, 0, 0};
  testing::MakeReferenceCompany({.options = options});
  testing::AddRecords(testing::kCustomerFile,
                      {{"C00001", testing::BuiltRecord(testing::NewCustomer("C00001"))}});

  const testing::Session s = testing::RunSession(
      kToArMenu +
      "C{ENTER}"                                                       // the run refuses to start
      "FN{ENTER}V{ENTER}{ENTER}4010{ENTER}1200{ENTER}SERV CHG{ENTER}"  // LARK adds V
      "Y{ENTER}{ESC}"
      "C");  // the service-charge run again: its first question
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  const std::vector<std::string> screens = s.screenList();
  EXPECT_NE(ScreenWith(screens, {"G/L ACCT DEFAULT FILE FOR XY NOT FOUND OR EMPTY"}), "");
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "PRINT CONTROL REPORT (Y/N):")) << s.lastScreen();
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "SERVICE CHARGES")) << s.lastScreen();

  // The code prompt says what the codes are for on the help line, and the
  // keys that leave for the next program beside it.
  const std::string prompt = ScreenWith(screens, {"LARK M4.20", "DISTRIBUTION CODE:"});
  EXPECT_TRUE(ScreenHas(
      prompt, " V charge, X-Z tax, sales.  F2=List  ESC=Back  F3=Select program  F10=Main menu"))
      << prompt;
  EXPECT_EQ(ScreenLines(ScreenWith(screens, {"LARK M4.20", "ACCEPT (Y/N):"})), Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║LARK M4.20               G/L DISTRIBUTION MAINTENANCE      COMPANY ID: XY     ║
║12/22/26                     QUILL TEST COMPANY            GENERATION #: 000  ║
╚══════════════════════════════════════════════════════════════════════════════╝


DISTRIBUTION CODE: V   ('ESC' TO END)

CREDIT G/L ACCOUNT:   4010
DEBIT G/L ACCOUNT.:   1200
DESCRIPTION.......: SERV CHG

USED FOR..........: SERVICE CHARGES










ACCEPT (Y/N):   Y (D=DELETE)
 Y accepts the screen, N changes it again; D deletes the record.       ESC=Back)"));
}

TEST(ReferenceEndToEnd, ATaxCodeAddedIsOneCustomerMaintenanceTakes) {
  testing::ScopedDataDir dir;
  testing::MakeReferenceCompany(
      {.distributions = {{"X ", testing::DistributionRecord('X', 2310, 1200, "STATE TAX")}}});
  const testing::Session s = testing::RunSession(
      kToArMenu +
      "EN{ENTER}10{ENTER}{ENTER}COUNTY{ENTER}{ENTER}1.5{ENTER}{ENTER}Y{ENTER}{ESC}"
      "BN{ENTER}C1{ENTER}{ENTER}COUNTY CUSTOMER{ENTER}" +
      Repeat("{ENTER}", 7) + "10{ENTER}" + Repeat("{ENTER}", 8) + "Y{ENTER}{ESC}");
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(ScreenHas(s.lastScreen(), "B - CUSTOMER MAINTENANCE")) << s.lastScreen();
  const std::vector<std::string> screens = s.screenList();
  EXPECT_EQ(ScreenWith(screens, {"INVALID TAX CODE!"}), "");
  EXPECT_EQ(ReadKeyedRecord(testing::kCustomerFile, "C1").substr(121, 3), "010");

  EXPECT_EQ(ScreenLines(ScreenWith(screens, {"TERN M4.20", "ACCEPT (Y/N):"})), Expected(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║TERN M4.20                   SALES TAX MAINTENANCE         COMPANY ID: XY     ║
║12/22/26                     QUILL TEST COMPANY            GENERATION #: 000  ║
╚══════════════════════════════════════════════════════════════════════════════╝


SALES TAX CODE...: 010 ('ESC' TO END)

DESCRIPTION......: COUNTY

                   TAX RATE (%)   G/L ACCOUNT (CREDITED)
STATE TAX RATE...:      0.00      02310   DISTRIBUTION CODE X
COUNTY TAX RATE..:      1.50      NOT SET UP - DISTRIBUTION CODE Y
CITY TAX RATE....:      0.00      NOT SET UP - DISTRIBUTION CODE Z









ACCEPT (Y/N):   Y (D=DELETE)
 Y accepts the screen, N changes it again; D deletes the record.       ESC=Back)"));
}

// Two users adding the same new code at the same moment: both are told it is
// not on file and type it; the second save finds it taken and is refused.
TEST(ReferenceEndToEnd, TheSecondAddOfOneNewCodeIsRefused) {
  testing::ScopedDataDir dir;
  testing::MakeReferenceCompany();
  auto upToAccept = [](const std::string& text) {
    return kToArMenu + "FN{ENTER}A{ENTER}{ENTER}4100{ENTER}1200{ENTER}" + text + "{ENTER}";
  };
  testing::PipedSession first("first.screens");
  testing::PipedSession second("second.screens");
  ASSERT_TRUE(first.Type(upToAccept("FIRST")));
  ASSERT_TRUE(second.Type(upToAccept("SECOND")));
  ASSERT_TRUE(first.Type("Y{ENTER}"));
  ASSERT_TRUE(second.Type("Y{ENTER}"));
  EXPECT_TRUE(
      ScreenHas(second.LastScreen(), "DISTRIBUTION CODE A HAS JUST BEEN ADDED BY ANOTHER USER"))
      << second.LastScreen();
  EXPECT_EQ(first.Finish("{ESC}{ESC}{ESC}{ESC}"), 0) << first.Errors();
  EXPECT_EQ(second.Finish("{ENTER}{ESC}{ESC}{ESC}{ESC}"), 0) << second.Errors();
  EXPECT_EQ(ReadKeyedRecord(testing::kGlFile, "A ").substr(10, 10), "FIRST     ");
}

}  // namespace
}  // namespace qm
