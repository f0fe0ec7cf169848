/*
 * Record counts go in, and block counts, byte sizes, limits, file names and worksheet text come
 * out, compared with fixed values. FileNamed fetches one row of kInstallFiles, which supplies the
 * record length and a pointer to its own member of ArFileCounts, so sizes and counts stay paired.
 * The same counts then pass through the worksheet, which has to survive encoding and decoding and
 * refuse a count above the file's limit.
 */
#include "arsetup/install_plan.h"

#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace qm {
namespace {

const InstallFile& FileNamed(std::string_view base) {
  for (const InstallFile& f : kInstallFiles)
    if (f.base == base) return f;
  // A misspelt base throws and fails the test, since there is no row to return a reference to.
  throw std::logic_error("no such file");
}

TEST(InstallPlan, DefaultCountsNeed175104Bytes) {
  const ArFileCounts defaults;
  struct Case {
    std::string_view base;
    long long space;
  };
  for (const Case& c : {Case{"ARMST", 41984}, Case{"ARTRN", 15360}, Case{"SITAX", 7168},
                        Case{"GLAD", 3072}, Case{"TGLT", 102400}, Case{"ARAUTO", 5120}}) {
    const InstallFile& f = FileNamed(c.base);
    EXPECT_EQ(FileSpace(f, defaults.*f.count), c.space) << c.base;
  }
  EXPECT_EQ(TotalSpace(defaults), 175104);
  // 150 * 277 = 41550 bytes holds 324 whole blocks of 128, or 40.5 kilobytes; rounding up to 41
  // gives 328 blocks, the 41984 bytes expected above.
  EXPECT_EQ(FileBlocks(FileNamed("ARMST"), 150), 328);
}

TEST(InstallPlan, SpaceIsWholeBlocksRoundedUpToKilobytesAndAtLeast2048) {
  const InstallFile& customers = FileNamed("ARMST");  // 277 bytes a record
  EXPECT_EQ(FileSpace(customers, 0), 2048);
  EXPECT_EQ(FileSpace(customers, 1), 2048);
  EXPECT_EQ(FileSpace(customers, 8), 3072);  // 2216 bytes: 17 blocks, then 3 units of 1024
  // 37 customers: 10249 bytes cut to 80 blocks = exactly 10 units.
  EXPECT_EQ(FileSpace(customers, 37), 10240);
}

TEST(InstallPlan, LargestAcceptedCounts) {
  struct Case {
    std::string_view base;
    long long largest;
  };
  // For customers, 14440 * 277 = 3999880 bytes and 14441 * 277 = 4000157, so the limit lies
  // between those sizes.
  for (const Case& c : {Case{"ARMST", 14440}, Case{"ARTRN", 51948}, Case{"SITAX", 14760},
                        Case{"GLAD", 80000}, Case{"TGLT", 7812}, Case{"ARAUTO", 44444}}) {
    const InstallFile& f = FileNamed(c.base);
    EXPECT_EQ(MaximumCount(f), c.largest) << c.base;
    EXPECT_FALSE(CountTooLarge(f, c.largest)) << c.base;
    EXPECT_TRUE(CountTooLarge(f, c.largest + 1)) << c.base;
  }
}

TEST(InstallPlan, FilesHoldAtLeastTheirCounts) {
  // The keyed files hold blocks * 128 / record length + 8 records.
  for (const InstallFile& f : kInstallFiles)
    for (long long count : {0LL, 1LL, 150LL, MaximumCount(f)}) {
      // Cutting to whole blocks can drop part of a record, and the 8 extra records cover that: 37
      // customers get 80 blocks, 10240 / 277 = 36, plus 8 makes 44.
      const long long capacity = FileBlocks(f, count) * 128LL / f.recordLength + 8;
      EXPECT_GE(capacity, count) << f.base << " " << count;
    }
}

TEST(InstallPlan, FileNamesArePathPlusBaseGenerationAndCompany) {
  EXPECT_EQ(InstallFileName(FileNamed("ARMST"), "data/", 0, "XY"), "data/ARMST000.DXY");
  EXPECT_EQ(InstallFileName(FileNamed("ARTRN"), "./", 12, "XY"), "./ARTRN012.DXY");
  // TGLT takes no generation number, so the 12 leaves no trace in its name.
  EXPECT_EQ(InstallFileName(FileNamed("TGLT"), "/srv/ar/", 12, "AB"), "/srv/ar/TGLT.DAB");
  EXPECT_EQ(DataPathPrefix("/srv/ar   "), "/srv/ar/");
  EXPECT_EQ(DataPathPrefix("data/ x"), "data/");
  EXPECT_EQ(DataPathPrefix("   "), "");
}

TEST(InstallPlan, WorksheetRoundTripsAndBadOnesAreIgnored) {
  const Worksheet w{"/srv/ar/", ArFileCounts{1, 2, 3, 4, 5, 6}};
  const std::string text = EncodeWorksheet(w);
  // Entry order: customers, transactions, sales tax, G/L accounts, G/L
  // transfers, automatic transactions.
  EXPECT_EQ(text, "/srv/ar/\n1\n2\n3\n4\n5\n6\n");
  const auto back = DecodeWorksheet(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dataPath, "/srv/ar/");
  EXPECT_EQ(back->counts.glAccounts, 4);
  EXPECT_EQ(back->counts.glTransfers, 5);
  EXPECT_EQ(back->counts.automatic, 6);

  const auto crlf = DecodeWorksheet("data\r\n150\r\n200\r\n25\r\n50\r\n200\r\n50\r\n");
  ASSERT_TRUE(crlf);
  EXPECT_EQ(crlf->dataPath, "data/");

  // Refused in turn: empty text, a missing count, a letter, a negative count, one customer above
  // the maximum, a space inside the path, an empty path and an overlong path.
  for (const char* bad :
       {"", "data/\n1\n2\n3\n4\n5\n", "data/\n1\n2\nX\n4\n5\n6\n", "data/\n-1\n2\n3\n4\n5\n6\n",
        "data/\n14441\n2\n3\n4\n5\n6\n", "da ta/\n1\n2\n3\n4\n5\n6\n", "\n1\n2\n3\n4\n5\n6\n",
        "/a/very/long/directory/name/xyz\n1\n2\n3\n4\n5\n6\n"})
    EXPECT_FALSE(DecodeWorksheet(bad)) << bad;
}

TEST(InstallPlan, WorksheetFile) {
  testing::ScopedDataDir dir;
  EXPECT_FALSE(ReadWorksheet(WorksheetFileName("XY")));
  ASSERT_EQ(WriteWorksheet(WorksheetFileName("XY"), Worksheet{"./", ArFileCounts{}}),
            PlainFileProblem::kNone);
  EXPECT_EQ(testing::ReadWholeFile("ARTXT.DXY"), "./\n150\n200\n25\n50\n200\n50\n");
  const auto back = ReadWorksheet("ARTXT.DXY");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->counts.customers, 150);
}

}  // namespace
}  // namespace qm
