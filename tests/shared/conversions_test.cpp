/*
 * Checks the helpers that turn numbers and texts into fixed-width digits, packed bytes and printed
 * columns, and back. The packing tests send a value through a writer and its reader and expect it
 * back unchanged, and a few also pin the bytes themselves. Values just beyond a range are refused
 * in two ways: one form throws RunTimeError, the other returns a status and leaves blanks in the
 * output text. The last test passes a whole common area through one encoded string and compares
 * the copy with the source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shared/common_area.h"
#include "shared/convert.h"
#include "shared/format.h"
#include "shared/frame.h"

namespace qm {
namespace {

TEST(UpperCase, OnlyAToZChange) {
  EXPECT_EQ(UpperCase("ab1-z"), "AB1-Z");
  EXPECT_EQ(UpperCase("\x81\xA4{|}~"), "\x81\xA4{|}~");  // above z: unchanged
}

TEST(DigitTexts, TwoAndThreeDigits) {
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(123), "23");
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(ThreeDigits(7), "007");
  EXPECT_EQ(ThreeDigits(42), "042");
  EXPECT_EQ(ThreeDigits(999), "999");
  EXPECT_EQ(Digits(1, 6), "000001");
  EXPECT_EQ(RightJustify(5, 2), " 5");
  EXPECT_EQ(RightJustify(30, 3), " 30");
}

TEST(DecimalValue, ReadsLeadingNumberIgnoringBlanks) {
  EXPECT_EQ(DecimalValue(" 5"), 5);
  EXPECT_EQ(DecimalValue("030"), 30);
  EXPECT_EQ(DecimalValue("  "), 0);
  EXPECT_EQ(DecimalValue("-12.5x"), -12.5);
  EXPECT_EQ(DecimalValue("A1"), 0);
}

TEST(RoundCents, HalvesAwayFromZero) {
  struct Case {
    double units;
    std::int64_t cents;
  };
  // 1.125 is exact in binary, so 112.5 cents is a true half and must go away from zero, to 113 or
  // -113.
  for (const Case& c : {Case{1.125, 113}, Case{1.124, 112}, Case{-1.125, -113}, Case{0.005, 1},
                        Case{-0.004, 0}, Case{12.34, 1234}}) {
    EXPECT_EQ(RoundCents(c.units), c.cents) << c.units;
  }
}

TEST(PackedNumber, RoundTripsAndRefusesOverflow) {
  // 549755813887 is 2^39 - 1, the largest value that five signed bytes hold.
  for (double v : {0.0, 1.0, -1.0, -1234.0, 99999999999.0, -99999999999.0, 549755813887.0}) {
    const std::string packed = PackNumber(v);
    ASSERT_EQ(packed.size(), 5u);
    EXPECT_EQ(UnpackNumber(packed), v);
  }
  EXPECT_EQ(UnpackNumber(PackNumber(2.5)), 3);  // halves away from zero
  EXPECT_EQ(UnpackNumber(PackNumber(-2.5)), -3);
  std::string text;
  EXPECT_NE(PackNumber(549755813888.0, text), 0);  // 2^39: out of range, no wrap
  EXPECT_EQ(text, "     ");
  EXPECT_THROW(PackNumber(1e15), RunTimeError);
  EXPECT_THROW(PackNumber(-1e300), RunTimeError);  // far outside any integer
}

TEST(PackedAmount, BytesAreTheCentsAndRoundTrip) {
  const AmountForm c = FreshCommonArea("12/22/26").AmountConstants;
  // 1234 is 0x04D2, stored low byte first. The length 4 is given because the text holds zero
  // bytes, which would end a plain literal.
  EXPECT_EQ(PackAmount4(12.34, c), std::string("\xD2\x04\x00\x00", 4));  // 1234 cents
  EXPECT_EQ(UnpackAmount4(PackAmount4(12.34, c), c), 12.34);
  // 42949672.95 is 4294967295 cents, or 2^32 - 1, the top of four unsigned bytes; one cent more is
  // refused below.
  for (double v : {0.0, 0.01, 0.29, 18.0, 150.0, 80000.0, 42949672.95})
    EXPECT_EQ(UnpackAmount4(PackAmount4(v, c), c), v) << v;
  // Four blanks would be 0x20202020 if read as a count of cents, so the reader has to treat them
  // as a special case.
  EXPECT_EQ(UnpackAmount4("    ", c), 0);  // a field never written
  EXPECT_THROW(PackAmount4(-1, c), RunTimeError);
  EXPECT_THROW(PackAmount4(42949672.96, c), RunTimeError);
  EXPECT_THROW(PackAmount4(1e300, c), RunTimeError);
  std::string text;
  EXPECT_EQ(PackAmount4(-1, c, text), status::kOverflow);  // the status form: no throw
  EXPECT_EQ(text, "    ");
  EXPECT_TRUE(FitsAmount4(42949672.95));
  EXPECT_FALSE(FitsAmount4(42949672.96));
  EXPECT_FALSE(FitsAmount4(-0.01));
}

TEST(Int2, LowByteFirstAndSigned) {
  EXPECT_EQ(PackInt2(250), std::string("\xFA\x00", 2));
  // 65536 - 18263 is 47273, or 0xB8A9, so the bytes are A9 and then B8.
  EXPECT_EQ(PackInt2(-18263), std::string("\xA9\xB8", 2));
  EXPECT_EQ(UnpackInt2(std::string("\xA9\xB8", 2)), -18263);
  EXPECT_EQ(UnpackInt2(PackInt2(32767)), 32767);
}

TEST(PrintFormats, NumbersTextsAndOverflow) {
  struct Case {
    const char* format;
    double value;
    const char* printed;
  };
  for (const Case& c : {
           // 13 positions: blanks, 12.50 and the sign position.
           Case{"#########.##-", -12.5, "       12.50-"},
           Case{"#########.##-", 12.5, "       12.50 "},
           Case{"#####,###.##", -12.34, "      -12.34"},
           Case{"#####,###.##", 1234567.891, "1,234,567.89"},
           Case{"####,###.##", 175104, " 175,104.00"},
           Case{"###.##", 18, " 18.00"},
           Case{"###", 7, "  7"},
           Case{"$$####,###.##", 1234.5, "    $1,234.50"},
           Case{"$$####,###.##", 0, "        $0.00"},
           Case{"###", 1234, "***"},
           Case{"#########.##-", 1e300, "*************"},
           Case{"###", std::nan(""), "***"},
           // More decimals than 64-bit whole numbers can count.
           Case{".####################", 0, "*********************"},
       }) {
    EXPECT_EQ(FormatNumber(c.format, c.value), c.printed) << c.format << " " << c.value;
  }
  EXPECT_EQ(FormatText("\\    \\", "ABCDEFGH"), "ABCDEF");
  // The two backslashes and the four blanks between them make six positions: longer texts are cut
  // there, shorter ones padded.
  EXPECT_EQ(FormatText("\\    \\", "AB"), "AB    ");
  EXPECT_EQ(PrintUsing("TOTAL THIS CHECK = $$####,###.##", {12.0}),
            "TOTAL THIS CHECK =        $12.00");
  EXPECT_EQ(PrintUsing("\\  \\ ### X", {std::string_view("AB"), 5.0}), "AB     5 X");
}

TEST(BannerColumn, CentresTheTitle) {
  // The column is 40 less half the length, rounded down: 40 - 7 is 33 here, and 40 - 22 is 18 for
  // 45 characters. At 90 characters that would be -5, so the result is held at 01.
  EXPECT_EQ(BannerColumn("Customer Mainte"), "33");  // 15 characters
  EXPECT_EQ(BannerColumn(""), "40");
  EXPECT_EQ(BannerColumn(std::string(45, 'X')), "18");
  EXPECT_EQ(BannerColumn(std::string(64, 'X')), "08");  // still an M the console reads
  EXPECT_EQ(BannerColumn(std::string(90, 'X')), "01");
}

TEST(CommonArea, EveryFieldSurvivesTheHandOver) {
  CommonArea c = FreshCommonArea("12/22/26");
  c.CompanyId = "XY";
  c.MenuPath(2) = "ARMENU.DAT,03";
  c.NextProgramHotKey(36) = 128;
  // The value has a zero byte in the middle, so the encoding cannot rely on a terminator; the
  // length 12 keeps what follows the zero.
  c.HandOver(2) = std::string("CO\0\x01\xFF binary", 12);
  c.AmountConstants.bias = 137438953472.0;  // 2^37: another form than the default
  c.PassedCustomerId = "C00001";
  c.LastReport = "CUSTOMER MAINTENANCE REPORT: /data/REPORTS.PRN";
  const std::string encoded = EncodeCommonArea(c, "screen state");
  CommonArea back;
  std::string state;
  ASSERT_TRUE(DecodeCommonArea(encoded, back, state));
  EXPECT_EQ(back, c);
  EXPECT_EQ(state, "screen state");
  EXPECT_FALSE(DecodeCommonArea(encoded.substr(0, encoded.size() - 3), back, state));
  EXPECT_FALSE(DecodeCommonArea("not a common area", back, state));
}

}  // namespace
}  // namespace qm
