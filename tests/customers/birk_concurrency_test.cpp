// A change is made on the record as the user saw it, or not at all: these
// sessions feed their keys through a pipe, so the customer file can be
// rewritten or emptied by another process while the program waits at its
// accept prompt.
#include <gtest/gtest.h>

#include "customers/birk.h"
#include "tests/customers/customer_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::BuiltRecord;
using testing::CustomerRecord;

// Customer maintenance as the A/R menu starts it, to run on its own thread
// reading keys from a pipe.
Program CustomerMaintenance() {
  Program p = testing::TestProgram("");
  testing::StartCustomerMaintenance(p);
  return p;
}

std::string Customer1(const std::string& name) {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = "C1    ";
  c.name = name;
  return BuiltRecord(c);
}

// No control report; customer C1 shown, its name edited, back at the
// accept prompt.
const std::string kEditName = "N{ENTER}C1{ENTER}N{ENTER}EDITED{ENTER}" + std::string() +
                              "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
                              "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

bool AnyScreenHas(const std::vector<std::string>& screens, std::string_view text) {
  for (const std::string& s : screens)
    if (testing::ScreenHas(s, text)) return true;
  return false;
}

class BirkConcurrency : public ::testing::Test {
 protected:
  testing::ScopedDataDir dir;
  void SetUp() override {
    testing::MakeArCompany();
    testing::PutCustomerRecord(Customer1("AS SHOWN"));
  }
};

TEST_F(BirkConcurrency, ChangeIsRefusedWhenTheRecordWasRewrittenMeanwhile) {
  testing::PipedProgram run(CustomerMaintenance(), RunBirk);
  ASSERT_TRUE(run.Type(kEditName));
  ASSERT_TRUE(testing::ScreenHas(run.Screens().back(), "ACCEPT (Y/N):"));
  testing::RewriteCustomerRecord(Customer1("REWRITTEN ELSEWHERE"));
  // Y: refused with the record-changed message; the customer is shown afresh.
  ASSERT_TRUE(run.Type("{ENTER}{ENTER}"));
  const std::vector<std::string> screens = run.Screens();
  EXPECT_TRUE(AnyScreenHas(screens, FreshCommonArea(testing::kRunDate).RecordChangedText));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "CUSTOMER NAME.....: REWRITTEN ELSEWHERE"));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "ACCEPT (Y/N):"));
  EXPECT_EQ(run.Finish("{ESC}{ESC}").next, "HALL8.OVL");
  EXPECT_EQ(CustomerRecord("C1"), Customer1("REWRITTEN ELSEWHERE"));
}

TEST_F(BirkConcurrency, ChangeIsRefusedWhenTheRecordWasDeletedMeanwhile) {
  testing::PipedProgram run(CustomerMaintenance(), RunBirk);
  ASSERT_TRUE(run.Type(kEditName));
  testing::DeleteCustomerRecord("C1");
  ASSERT_TRUE(run.Type("{ENTER}{ENTER}"));
  const std::vector<std::string> screens = run.Screens();
  EXPECT_TRUE(AnyScreenHas(screens, "RECORD HAS BEEN DELETED SINCE TRANSACTION BEGAN"));
  EXPECT_TRUE(testing::ScreenHas(screens.back(), "CUSTOMER ID.:"));  // back at the ID
  run.Finish("{ESC}");
  EXPECT_EQ(CustomerRecord("C1"), "");
  EXPECT_EQ(testing::ReadAllRecords(testing::kCustomerFile).size(), 0u);
}

TEST_F(BirkConcurrency, DeleteIsRefusedWhenTheBalanceChangedMeanwhile) {
  testing::PipedProgram run(CustomerMaintenance(), RunBirk);
  ASSERT_TRUE(run.Type("N{ENTER}C1{ENTER}D{ENTER}"));
  ASSERT_TRUE(testing::ScreenHas(run.Screens().back(), "DELETE (Y/N):"));
  Customer owing = DecodeCustomer(Customer1("AS SHOWN"));
  owing.currentBalance = 5000;
  testing::RewriteCustomerRecord(BuiltRecord(owing));
  ASSERT_TRUE(run.Type("Y{ENTER}{ENTER}"));
  EXPECT_TRUE(AnyScreenHas(run.Screens(), FreshCommonArea(testing::kRunDate).RecordChangedText));
  run.Finish("{ESC}{ESC}");
  EXPECT_EQ(CustomerRecord("C1"), BuiltRecord(owing));
}

}  // namespace
}  // namespace qm
