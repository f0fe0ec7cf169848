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
  {
    FileServices fs;
    InitFileServices(fs);
    int h = 0;
    ASSERT_EQ(OpenFile(fs, "GLAD.DXY", openmode::kShared, h), 0);
    for (char code : {'X', 'Y'}) {
      RecPtr ptr = 0;
      std::string key = GlDistributionKey(code);
      key.resize(26, ' ');
      std::string record;
      ASSERT_EQ(BuildGlDistribution({key.substr(0, 2), 2000 + code, 1, ""}, common, record), 0);
      ASSERT_EQ(AddKey(fs, h, 1, key, ptr, record), 0);
    }
    CloseFile(fs, h);
  }
  Program p = testing::TestProgram("");
  DefineFile(p, 1, "GLAD.DXY", "GL ACCOUNT FILE FOR XY", 4);
  ASSERT_EQ(OpenAllStatus(p), 0);
  GlDistribution found;
  EXPECT_EQ(FindGlDistribution(p, 1, 'Y', found), 0);
  EXPECT_EQ(found.firstAccount, 2000 + 'Y');
  EXPECT_EQ(FindGlDistribution(p, 1, 'Z', found), status::kKeyNotFound);
}

}  // namespace
}  // namespace qm
