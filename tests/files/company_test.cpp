/*
 * Checks the fixed layouts of the company header and customer record, and the names and printer
 * strings derived from stored text. Headers are built from a CompanyHeaderFields, then read by
 * offset or through the accessors. Offsets into a string count from 0 while layout positions count
 * from 1, so the two differ by one throughout.
 */
#include <gtest/gtest.h>

#include "files/company.h"
#include "files/customer.h"
#include "files/system_record.h"

namespace qm {
namespace {

// The literal offsets are deliberate: building and reading through the same field table would hide
// a field that had moved.
TEST(CompanyHeader, BuiltByteForByte) {
  CompanyHeaderFields f;
  f.name = "ABC" + std::string(22, ' ');
  f.address1 = "1 MAIN ST";
  f.glAccountSize = "6";
  f.topOfFormCode = "012";
  f.compressCode = "027015000000000";
  std::string h;
  ASSERT_EQ(BuildCompanyHeader(f, h), 0);
  ASSERT_EQ(h.size(), 255u);
  EXPECT_EQ(h.substr(0, 2), "CO");
  // Trailing blanks of the name are dropped before centring: 3 letters in 25 leave 22 blanks, 11
  // on each side.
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

// A change of the company screen's fields rewrites them and nothing else:
// the key, the module flags, the letter and bytes no field covers stay.
TEST(CompanyHeader, FieldsChangedInPlace) {
  std::string h;
  ASSERT_EQ(BuildCompanyHeader({.name = "OLD NAME", .address1 = "OLD STREET"}, h), 0);
  SetModuleFlag(h, "AR", 'I');
  h.replace(199, 2, "ZZ");
  const std::string before = h;

  CompanyHeaderFields f = CompanyHeaderFieldsOf(h);
  // The 8 letters were stored with 8 blanks before and 9 after; only the leading ones go, so 17
  // characters come back.
  EXPECT_EQ(f.name, "OLD NAME" + std::string(9, ' '));  // without the centring blanks
  EXPECT_EQ(f.address1, "OLD STREET" + std::string(15, ' '));
  f.name = "NEW";
  f.glAccountSize = "6";
  f.resetCode = "027064000000000";
  ASSERT_EQ(PutCompanyHeaderFields(f, h), 0);
  std::string expected;
  ASSERT_EQ(BuildCompanyHeader(f, expected), 0);
  SetModuleFlag(expected, "AR", 'I');
  expected.replace(199, 2, "ZZ");
  EXPECT_EQ(h, expected);

  f.address2 = std::string(26, 'X');  // wider than its field
  EXPECT_EQ(PutCompanyHeaderFields(f, h), status::kOverflow);
  // A refused change must leave the header as it was, with no field half written.
  EXPECT_EQ(h, expected);
  // Guards against a test that passes because the edit changed nothing.
  EXPECT_NE(before, expected);
}

TEST(CompanyHeader, NameCentring) {
  EXPECT_EQ(CentredCompanyName("ABC"), std::string(11, ' ') + "ABC" + std::string(11, ' '));
  EXPECT_EQ(CentredCompanyName(std::string(25, 'N')), std::string(25, 'N'));
  // Inner blanks count as part of the name, and an odd blank goes to the right: 21 left over gives
  // 10 and 11.
  EXPECT_EQ(CentredCompanyName("A  B"), std::string(10, ' ') + "A  B" + std::string(11, ' '));
}

TEST(ModuleFlags, IndexAndPosition) {
  EXPECT_EQ(ModuleIndex("GL"), 1);
  EXPECT_EQ(ModuleIndex("AR"), 3);
  EXPECT_EQ(ModuleIndex("SI"), 4);
  // The position is 105 plus the index, so SI with index 4 is at 109; AR with index 3 is at 108,
  // offset 107 below.
  EXPECT_EQ(ModuleFlagPosition("SI"), 109);
  EXPECT_EQ(ModuleIndex("JC"), 8);
  EXPECT_EQ(ModuleIndex("LA"), 0);  // straddles two codes
  EXPECT_EQ(ModuleIndex("BA"), 0);
  std::string h;
  ASSERT_EQ(BuildCompanyHeader({}, h), 0);
  SetModuleFlag(h, "AR", 'Y');
  EXPECT_EQ(h[107], 'Y');
  EXPECT_EQ(ModuleFlag(h, "AR"), 'Y');
  EXPECT_EQ(ModuleFlag(h, "SI"), 'N');
}

TEST(PrinterCodes, GroupsBecomeCharacters) {
  EXPECT_EQ(PrinterCodeString("027015000000000"), "\x1B\x0F");
  // Trailing zero groups are dropped, but a code of zeros alone still gives one NUL. A zero group
  // between others is kept, as the next line shows, and needs the explicit length 3 because a
  // plain literal would end at the NUL.
  EXPECT_EQ(PrinterCodeString("000000000000000"), std::string(1, '\0'));
  EXPECT_EQ(PrinterCodeString("027000015000000"), std::string("\x1B\0\x0F", 3));
  // The result is the number of the group above 255, counted from 1; 0 means that none is.
  EXPECT_EQ(InvalidPrinterCodeGroup("000256000000000"), 2);
  EXPECT_EQ(InvalidPrinterCodeGroup("255255255255255"), 0);
  EXPECT_EQ(InvalidPrinterCodeGroup("ABCDEF000000000"), 0);  // letters count as 0
  CompanyHeaderFields f;
  f.topOfFormCode = "000";
  f.compressCode = "027015000000000";
  std::string header;
  ASSERT_EQ(BuildCompanyHeader(f, header), 0);
  const PrinterStrings c = PrinterStringsOf(header);
  EXPECT_EQ(c.topOfForm, std::string(1, '\0'));
  EXPECT_EQ(c.compress, "\x1B\x0F");
  EXPECT_EQ(c.normal, std::string(1, '\0'));
}

TEST(FileNames, CompanySuffixAndDataPath) {
  EXPECT_EQ(CompanyFileName("AB"), "COMPANY.DAB");
  EXPECT_EQ(DataFileName("data/", "ARMST000", "AB"), "data/ARMST000.DAB");
  std::string record(252, ' ');
  record.replace(0, 2, "AR");
  // The path ends at the first blank, so the x after it must not come back.
  record.replace(2, 10, "/srv/ar/ x");
  EXPECT_EQ(DataPathOf(record), "/srv/ar/");
}

// The customer fields stand end to end in the order of the record's width
// list, as the record layout of the customer file gives it.
TEST(CustomerLayout, FieldsFollowTheWidthList) {
  // The widths add up to 199, the record length. The first 20 add up to 165, which puts field 21
  // at 166; the last field takes 195 to 199.
  const int widths[] = {6, 25, 25, 25, 25, 12, 1, 1, 1, 3, 2, 2, 5, 5,
                        5, 2,  5,  5,  5,  5,  5, 5, 2, 2, 5, 5, 5, 5};
  ASSERT_EQ(kCustomerLayout.fields.size(), std::size(widths));
  int start = 1;
  for (std::size_t f = 0; f < std::size(widths); ++f) {
    EXPECT_EQ(kCustomerLayout.fields[f].position, start) << "field " << f + 1;
    EXPECT_EQ(kCustomerLayout.fields[f].width, widths[f]) << "field " << f + 1;
    start += widths[f];
  }
  EXPECT_EQ(start - 1, kCustomerRecordLength);
  EXPECT_EQ(custfield::kServiceChargesInBalanceForward.position, 166);
  EXPECT_EQ(custfield::kOverAgeingPeriods.position, 195);
}

}  // namespace
}  // namespace qm
