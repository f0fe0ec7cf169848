// The data-file utility's table of files and the arithmetic of sizes, blocks
// and first records.
#include "fileutil/file_table.h"

#include <gtest/gtest.h>

#include "files/ap_transaction.h"
#include "shared/convert.h"

namespace qm::tuvo {
namespace {

// Returns a reference into the table itself, so tests can compare addresses. An unknown base
// throws, so a misspelt name fails the test at once.
const DataFile& File(std::string_view base) {
  for (const DataFile& f : kDataFiles)
    if (f.base == base) return f;
  throw std::runtime_error("no file " + std::string(base));
}

// Joins the bases in table order with a blank after each one, which is why the expected strings
// below end in a blank. A change of order fails the test too.
std::string Bases(char module, Option option) {
  std::string bases;
  for (const DataFile* f : FilesFor(module, option)) bases += std::string(f->base) + " ";
  return bases;
}

TEST(FileTable, WhichFilesTakePartInEachOption) {
  struct Case {
    char module;
    const char* sizes;
    const char* locations;
    const char* create;
  };
  // Locations lists files that have no size to enter, such as the transfer file ARGLT, because
  // they must move with the rest. For P, create also lists PRTRN, although sizes does not: it
  // follows PREMP and takes its size from there.
  const Case cases[] = {
      {'G', "GLMST GLTRN GLBGT ", "GLMST GLTRN GLBGT GLDPT ", "GLMST GLTRN GLBGT "},
      {'A', "APMST APTRN APAUTO ", "APMST APTRN APAUTO APGLT ", "APMST APTRN APAUTO "},
      {'R', "ARMST ARTRN GLAD SITAX TGLT ARAUTO ", "ARMST ARTRN GLAD SITAX TGLT ARAUTO ARGLT ",
       "ARMST ARTRN GLAD SITAX TGLT ARAUTO "},
      {'S', "SITIF SITSF CORKC ", "SITIF SITSF CORKC ", "SITIF SITSF CORKC "},
      {'I', "INMST ", "INMST ", "INMST "},
      {'P', "PREMP ", "PREMP PRTRN PRTAX PRGLT ", "PREMP PRTRN "},
      {'F', "FAAST ", "FAAST FACLS FATAX FAGLT ", "FAAST "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bases(c.module, Option::kSizes), c.sizes) << c.module;
    EXPECT_EQ(Bases(c.module, Option::kLocations), c.locations) << c.module;
    EXPECT_EQ(Bases(c.module, Option::kCreate), c.create) << c.module;
  }
  for (Option o : {Option::kSizes, Option::kLocations, Option::kCreate})
    EXPECT_EQ(FilesFor('J', o).size(), 12u);
  EXPECT_EQ(FollowerOf(File("PREMP")), &File("PRTRN"));
  EXPECT_TRUE(IsTransferFile(*ModuleByLetter('R'), File("ARGLT")));
  EXPECT_FALSE(IsTransferFile(*ModuleByLetter('R'), File("ARMST")));
  EXPECT_EQ(ModuleByLetter('S')->systemKey, "AR");
  EXPECT_EQ(ModuleByLetter('J')->flagPosition, 113);
}

TEST(FileTable, NamesOfDataKeyNewAndBackupFiles) {
  const DataFile& customers = File("ARMST");
  EXPECT_EQ(DataFileNameOf(customers, "ar/", "000", "XY"), "ar/ARMST000.DXY");
  EXPECT_EQ(NewFileNameOf(customers, "ar/", "000"), "ar/ARMST000.NEW");
  EXPECT_EQ(BackupFileNameOf(customers, "ar/", "000", "XY"), "ar/ARMST000.$XY");
  // The generation 007 is passed but does not appear, since SITAX is one file for all generations.
  // The table entry decides this, so callers can pass the generation for any file.
  EXPECT_EQ(DataFileNameOf(File("SITAX"), "", "007", "AB"), "SITAX.DAB");
  // The check register reads the automatic invoice file under the A/P
  // generation: the utility sizes, moves and creates that file, not another.
  EXPECT_EQ(DataFileNameOf(File("APAUTO"), "ap/", "001", "XY"), ApAutoFileName("ap/", "001", "XY"));
  const DataFile& totals = File("JCTOT");
  EXPECT_EQ(KeyFileNameOf(totals, "jc/", "001", "XY", 2), "jc/JCTOT001.XY2");
  EXPECT_EQ(NewKeyFileNameOf(totals, "jc/", "001", 3), "jc/JCTOT001.NW3");
  // The extension has room for three characters, so the backup of a key file keeps just the second
  // letter of XY: O, Y and the key number. The backup of a data file keeps both letters after the
  // $.
  EXPECT_EQ(BackupKeyFileNameOf(totals, "jc/", "001", "XY", 1), "jc/JCTOT001.OY1");
  EXPECT_EQ(KeyFileNameOf(File("JCEQUMAS"), "", "001", "XY", 1), "JCEQUMAS.XY1");
}

TEST(FileTable, SizesKeptInEachModulesForm) {
  const AmountForm c;
  // One record is used for several modules in turn. The dots show that each size lands in its own
  // columns; PREMP and ARMST share offset 84, one as digits and the other as a packed amount.
  std::string record(252, '.');
  ASSERT_EQ(StoreSize(File("ARMST"), record, 500, c), 0);
  EXPECT_EQ(record.substr(84, 4), PackAmount4(500, c));
  EXPECT_EQ(StoredSize(File("ARMST"), record, c), 500);
  ASSERT_EQ(StoreSize(File("PREMP"), record, 150, c), 0);
  EXPECT_EQ(record.substr(84, 4), "0150");
  ASSERT_EQ(StoreSize(File("FAAST"), record, 1500, c), 0);
  EXPECT_EQ(record.substr(106, 5), "01500");
  ASSERT_EQ(StoreSize(File("JCCUSMAS"), record, 32000, c), 0);
  EXPECT_EQ(record.substr(135, 5), "32000");
  EXPECT_EQ(StoredSize(File("JCCUSMAS"), record, c), 32000);
  // Storing a size for a file that has none succeeds and writes nothing, so a caller can go
  // through a list of files without a special case.
  ASSERT_EQ(StoreSize(File("PRTRN"), record, 99, c), 0);  // no size of its own
  EXPECT_EQ(record.find_first_not_of('.', 140), std::string::npos);
  EXPECT_EQ(record.substr(0, 84), std::string(84, '.'));
  EXPECT_EQ(record.substr(111, 24), std::string(24, '.'));

  std::string blank(252, ' ');
  EXPECT_EQ(StoredSize(File("SITSF"), blank, c), 0) << "never set";
  // Sizes are multiplied by this value, so a blank taken as 0 would give a file no space at all.
  EXPECT_EQ(MultiplierOf(File("SITIF"), blank, c), 1) << "a multiplier never set counts as 1";
  blank.replace(36, 4, PackAmount4(3, c));
  EXPECT_EQ(MultiplierOf(File("SITIF"), blank, c), 3);
  EXPECT_EQ(MultiplierOf(File("ARMST"), blank, c), 1);
  ASSERT_EQ(StoreDataPath(blank, "/srv/data/"), 0);
  EXPECT_NE(StoreDataPath(blank, std::string(31, 'd')), 0) << "longer than its 30 characters";
  // Read after the refused store of 31 characters, so it also shows that the refusal left the
  // earlier path in place.
  EXPECT_EQ(blank.substr(2, 30), "/srv/data/                    ");
  EXPECT_EQ(GenerationOf(std::string(78, ' ') + "042"), "042");
}

TEST(FileTable, NewSizesTheirSpaceAndTheLimits) {
  struct Case {
    std::string_view base;
    long long records;
    long long multiplier;
    bool tooLarge;
    long long maximumOrSpace;
  };
  // The bytes are cut to whole blocks of 128, then rounded up to a multiple of 8 blocks. For
  // SITIF, 100 x 462 = 46200 bytes are 360.9 blocks, cut to 360, which is already a multiple of 8:
  // 360 x 128 = 46080. A single customer needs 277 bytes but gets 2048. Both the bytes and the
  // rounded space must stay within 4,000,000, while JCCUSMAS is stopped by a record count of
  // 32000.
  const Case cases[] = {
      {"ARMST", 500, 1, false, 139264},     // 138500 bytes, 1082 blocks rounded up to 1088
      {"ARMST", 14439, 1, false, 3999744},  // 3999603 bytes
      {"ARMST", 14440, 1, true, 14439},     // 3999880 bytes but a space of 4000768
      {"ARMST", 14441, 1, true, 14439},     // over 4,000,000 bytes
      {"ARMST", 1, 1, false, 2048},
      {"SITIF", 100, 3, false, 46080},  // 154 x 3 bytes a record
      {"SITIF", 8659, 3, true, 8657},
      {"JCMAS", 100, 1, false, 16000},  // 11800 x 1.10 + 1500 = 14480
      {"JCCOSMAS", 1000, 1, false, 166000},
      {"JCCUSMAS", 32000, 1, false, 1510000},
      {"JCCUSMAS", 32001, 1, true, 32000},
  };
  for (const Case& c : cases) {
    const NewSize n = SizeFor(File(c.base), c.records, c.multiplier);
    EXPECT_EQ(n.tooLarge, c.tooLarge) << c.base << " " << c.records;
    // The last column has two meanings: the largest allowed record count when the size is refused,
    // the space in bytes when it is accepted.
    EXPECT_EQ(n.tooLarge ? n.maximum : n.space, c.maximumOrSpace) << c.base << " " << c.records;
    if (!n.tooLarge) {
      // This is an integer division, which matters for the job-cost files: 166000 / 128 = 1296.875
      // counts as 1296 blocks.
      EXPECT_EQ(n.blocks, n.space / 128);
    }
  }
  EXPECT_EQ(SizeFor(File("ARMST"), 500, 1).blocks, 1088);
}

TEST(FileTable, BlockCountsOfEmptyFilesAndKeyFiles) {
  EXPECT_EQ(CreateBlocks(File("ARMST"), 150, 1), 325);  // 324.6
  EXPECT_EQ(CreateBlocks(File("ARMST"), 1, 1), 4);
  EXPECT_EQ(CreateBlocks(File("GLAD"), 5, 1), 4);
  EXPECT_EQ(CreateBlocks(File("SITSF"), 10, 2), 43);  // 5560 bytes
  EXPECT_EQ(CreateBlocks(File("PRTRN"), 10, 1), 60);
  // (n + 1) / (87.5 / (key length + 2) - 0.3) + 23, rounded, to a multiple
  // of 8, minus 1.
  EXPECT_EQ(KeyFileBlocks(6, 100), 31);     // 32.49 -> 32 -> 32 -> 31
  // Traced: 87.5 / 16 - 0.3 = 5.16875, and 1001 / 5.16875 + 23 = 216.66. The rounding to a
  // multiple of 8 goes down, as the next line shows with 23 to 16.
  EXPECT_EQ(KeyFileBlocks(14, 1000), 215);  // 216.66 -> 217 -> 216 -> 215
  EXPECT_EQ(KeyFileBlocks(2, 0), 15);       // 23.05 -> 23 -> 16 -> 15
  // Drives count from A = 1, and 0 means that the path names no drive.
  EXPECT_EQ(DriveOf("C:\\DATA\\"), 3);
  EXPECT_EQ(DriveOf("/srv/data/"), 0);
  EXPECT_EQ(DriveOf(""), 0);
}

}  // namespace
}  // namespace qm::tuvo
