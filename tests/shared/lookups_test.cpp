// Look-ups in the reference files of the A/R data.
#include "shared/lookups.h"

#include <gtest/gtest.h>

#include "shared/slots.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

TEST(GlDistribution, LooksCodesUpInTheFile) {
  testing::ScopedDataDir dir;
  const AmountForm common = FreshCommonArea(testing::kRunDate).AmountConstants;
  ASSERT_EQ(CreateFile("GLAD.DXY", testing::kRunDate, 20, 8, "GLAD"), 0);
  for (char code : {'X', 'Y'}) {
    std::string record;
    // The account differs by code, 2088 for X and 2089 for Y, so a look-up that found the wrong
    // record would show.
    ASSERT_EQ(BuildGlDistribution({GlDistributionKey(code), 2000 + code, 1, ""}, common, record),
              0);
    testing::AddRecords("GLAD.DXY", {{GlDistributionKey(code), record}});
  }
  Program p = testing::TestProgram("");
  // The look-up goes through slot 1, so the slot is defined and opened before it.
  DefineFile(p, 1, "GLAD.DXY", "GL ACCOUNT FILE FOR XY", 4);
  ASSERT_EQ(OpenAllStatus(p), 0);
  GlDistribution found;
  EXPECT_EQ(FindGlDistribution(p, 1, 'Y', found), 0);
  EXPECT_EQ(found.firstAccount, 2000 + 'Y');
  // No record has the code Z, and the returned status says so.
  EXPECT_EQ(FindGlDistribution(p, 1, 'Z', found), status::kKeyNotFound);
}

}  // namespace
}  // namespace qm
