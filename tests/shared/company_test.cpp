/*
 * Checks the company file helpers on strings held in memory, so no data directory is set up. The
 * header builder supplies the records that the module flag and printer code checks then change or
 * load. Positions the helpers return count from 1, while the string checks count from 0, so the
 * same byte differs by one between the two.
 */
#include <gtest/gtest.h>

#include "files/company.h"
#include "files/slots.h"

namespace qm {
namespace {

TEST(CompanyHeader, BuiltByteForByte) {
  CompanyHeaderFields f;
  // The 22 trailing blanks are dropped before centring: 25 less 3 leaves 22, so 11 go on each
  // side.
  f.name = "ABC" + std::string(22, ' ');
  f.address1 = "1 MAIN ST";
  f.glAccountSize = "6";
  f.topOfFormCode = "012";
  f.compressCode = "027015000000000";
  const std::string h = BuildCompanyHeader(f);
  ASSERT_EQ(h.size(), 255u);
  EXPECT_EQ(h.substr(0, 2), "CO");
  EXPECT_EQ(h.substr(2, 25), std::string(11, ' ') + "ABC" + std::string(11, ' '));
  EXPECT_EQ(h.substr(27, 25), "1 MAIN ST" + std::string(16, ' '));
  EXPECT_EQ(h.substr(102, 3), "012");
  EXPECT_EQ(h.substr(105, 8), "NNNNNNNN");
  EXPECT_EQ(h.substr(113, 1), "H");
  EXPECT_EQ(h.substr(114, 1), "6");
  EXPECT_EQ(h.substr(115, 15), "027015000000000");
  EXPECT_EQ(h.substr(130, 15), "000000000000000");
  EXPECT_EQ(h.substr(160), std::string(95, ' '));
}

TEST(CompanyHeader, NameCentring) {
  EXPECT_EQ(CentredCompanyName("ABC"), std::string(11, ' ') + "ABC" + std::string(11, ' '));
  EXPECT_EQ(CentredCompanyName(std::string(25, 'N')), std::string(25, 'N'));
  // Four characters leave 21 blanks; the odd one goes to the right, and the inner blanks stay.
  EXPECT_EQ(CentredCompanyName("A  B"), std::string(10, ' ') + "A  B" + std::string(11, ' '));
}

TEST(ModuleFlags, IndexAndPosition) {
  EXPECT_EQ(ModuleIndex("GL"), 1);
  EXPECT_EQ(ModuleIndex("AR"), 3);
  EXPECT_EQ(ModuleIndex("SI"), 4);
  EXPECT_EQ(ModuleFlagPosition("SI"), 109);
  EXPECT_EQ(ModuleIndex("JC"), 8);
  EXPECT_EQ(ModuleIndex("LA"), 0);  // straddles two codes
  EXPECT_EQ(ModuleIndex("BA"), 0);
  std::string h = BuildCompanyHeader({});
  SetModuleFlag(h, "AR", 'Y');
  // AR is module 3, so its flag is at position 105 + 3 = 108, offset 107 here.
  EXPECT_EQ(h[107], 'Y');
  EXPECT_EQ(ModuleFlag(h, "AR"), 'Y');
  EXPECT_EQ(ModuleFlag(h, "SI"), 'N');
}

TEST(PrinterCodes, GroupsBecomeCharacters) {
  EXPECT_EQ(PrinterCodeString("027015000000000"), "\x1B\x0F");
  EXPECT_EQ(PrinterCodeString("000000000000000"), std::string(1, '\0'));
  // A zero group between others stays as a NUL; trailing ones are dropped. The explicit length
  // keeps the literal from ending at its NUL.
  EXPECT_EQ(PrinterCodeString("027000015000000"), std::string("\x1B\0\x0F", 3));
  // Groups are numbered from 1, and 0 means every group fits a byte.
  EXPECT_EQ(InvalidPrinterCodeGroup("000256000000000"), 2);
  EXPECT_EQ(InvalidPrinterCodeGroup("255255255255255"), 0);
  EXPECT_EQ(InvalidPrinterCodeGroup("ABCDEF000000000"), 0);  // letters count as 0
  CompanyHeaderFields f;
  f.topOfFormCode = "000";
  f.compressCode = "027015000000000";
  CommonArea c;
  LoadPrinterCodes(BuildCompanyHeader(f), c);
  EXPECT_EQ(c.TopOfFormCode, std::string(1, '\0'));
  EXPECT_EQ(c.CompressPrintCode, "\x1B\x0F");
  EXPECT_EQ(c.NormalPrintCode, std::string(1, '\0'));
}

TEST(FileNames, CompanySuffixAndDataPath) {
  EXPECT_EQ(CompanyFileName("AB"), "COMPANY.DAB");
  EXPECT_EQ(DataFileName("data/", "ARMST000", "AB"), "data/ARMST000.DAB");
  std::string record(252, ' ');
  record.replace(0, 2, "AR");
  record.replace(2, 10, "/srv/ar/ x");
  // The path ends at the first blank, so the x is left out.
  EXPECT_EQ(DataPathOf(record), "/srv/ar/");
}

TEST(FieldLayout, StartsAndPutField) {
  const FieldLayout layout("6,25,25,25,25,12,1,1,1,3,2,2,5,5,5,2,5,5,5,5,5,5,2,2,5,5,5,5");
  EXPECT_EQ(layout.count(), 28);
  EXPECT_EQ(layout.start(2), 7);
  EXPECT_EQ(layout.start(7), 119);
  EXPECT_EQ(layout.start(21), 166);
  // The last field's 5 bytes end at 199, the record's length.
  EXPECT_EQ(layout.start(28), 195);
  std::string record(199, ' ');
  layout.put(record, 1, "C00001");
  layout.put(record, 2, "ACME SUPPLY COMPANY");
  layout.put(record, 2, "AB");  // shorter: the rest of the field stays
  EXPECT_EQ(layout.get(record, 1), "C00001");
  EXPECT_EQ(layout.get(record, 2), "ABME SUPPLY COMPANY" + std::string(6, ' '));
  EXPECT_EQ(record.substr(31, 25), std::string(25, ' ')) << "the next field is untouched";
  layout.put(record, 7, "RB");  // longer: cut at the field's width
  EXPECT_EQ(record.substr(118, 2), "R ");
}

}  // namespace
}  // namespace qm
