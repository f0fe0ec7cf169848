// Two users of the real system adding the same new customer at the same
// moment: both are told the ID is not on file, both type the customer and
// accept it. The second save finds the key taken and is refused.
#include <gtest/gtest.h>

#include "tests/customers/customer_fixture.h"
#include "tests/support/piped_session.h"

namespace qm {
namespace {

using testing::PipedSession;
using testing::Repeat;

// Sign-on, the A/R menu, customer maintenance without a control report; a
// new customer N00002 typed with the name given, up to its accept prompt.
std::string AddUpToAccept(const std::string& name) {
  return "XY{ENTER}CBN{ENTER}N00002{ENTER}{ENTER}" + name + "{ENTER}" + Repeat("{ENTER}", 16);
}

TEST(BirkTwoUsers, TheSecondAddOfOneNewIdIsRefused) {
  testing::ScopedDataDir dir;
  testing::MakeArCompany();
  PipedSession first("first.screens");
  PipedSession second("second.screens");
  ASSERT_TRUE(first.Type(AddUpToAccept("FIRST USER")));
  ASSERT_TRUE(second.Type(AddUpToAccept("SECOND USER")));
  ASSERT_TRUE(testing::ScreenHas(first.LastScreen(), "ACCEPT (Y/N):")) << first.LastScreen();
  ASSERT_TRUE(testing::ScreenHas(second.LastScreen(), "ACCEPT (Y/N):")) << second.LastScreen();

  ASSERT_TRUE(first.Type("Y{ENTER}"));
  ASSERT_TRUE(second.Type("Y{ENTER}"));
  const std::string refused = second.LastScreen();
  EXPECT_TRUE(testing::ScreenHas(refused, "CUSTOMER N00002 HAS JUST BEEN ADDED BY ANOTHER USER"))
      << refused;
  // What the second user typed is still on the screen behind the message.
  EXPECT_TRUE(testing::ScreenHas(refused, "CUSTOMER NAME.....: SECOND USER")) << refused;
  ASSERT_TRUE(second.Type("{ENTER}"));
  EXPECT_TRUE(testing::ScreenHas(second.LastScreen(), "CUSTOMER ID.: N00002"))
      << second.LastScreen();

  EXPECT_EQ(first.Finish("{ESC}{ESC}{ESC}{ESC}"), 0) << first.Errors();
  EXPECT_EQ(second.Finish("{ESC}{ESC}{ESC}{ESC}"), 0) << second.Errors();
  const auto records = testing::ReadAllRecords(testing::kCustomerFile);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].second.substr(6, 10), "FIRST USER");
}

}  // namespace
}  // namespace qm
