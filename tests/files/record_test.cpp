// The record idiom: typed access to the fields of a record, the readable form
// of one field, and the registry of the units' layouts.
#include "files/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/dates.h"

namespace qm {
namespace {

// A small record of every form, with a repeated group.
constexpr RecordField kCode{"code", 1, 3, FieldForm::kText};
// Positions count from 1, so field position 4 is r[3] in a C++ string. The flag is stored as Y or
// N and read as -1 or 0.
constexpr RecordField kFlag{"flag", 4, 1, FieldForm::kFlag};
constexpr RecordField kCount{"count", 5, 3, FieldForm::kDigits};
constexpr RecordField kDays{"days", 8, 2, FieldForm::kNumber, 2, 2};  // 8 and 10
constexpr RecordField kSmall{"small", 12, 2, FieldForm::kInt2};
constexpr RecordField kDate{"date", 14, 2, FieldForm::kDate2};
constexpr RecordField kCents{"cents", 16, 5, FieldForm::kAmount5};
// The stride equals the width here, so the two occurrences touch: the second starts at 21 + 4 = 25
// and ends at 28, which fixes kLength below. Adding a field or an occurrence means raising kLength
// as well.
constexpr RecordField kRate{"rate", 21, 4, FieldForm::kAmount4, 2, 4};  // 21 and 25
constexpr int kLength = 28;

// The record starts full of dots, so a byte that no put has touched still shows as a dot. The raw
// bytes are checked before the getters, because a put and a get that shared the same wrong
// position would still agree with each other.
TEST(RecordFields, PutsLandAtTheirPositionsAndReadBack) {
  std::string r(kLength, '.');
  ASSERT_EQ(PutText(r, kCode, "AB"), 0);
  ASSERT_EQ(PutFlag(r, kFlag, -1), 0);
  ASSERT_EQ(PutInt(r, kCount, 30), 0);
  ASSERT_EQ(PutInt(r, kDays, 5, 0), 0);
  ASSERT_EQ(PutInt(r, kDays, -5, 1), 0);
  ASSERT_EQ(PutInt(r, kSmall, 250), 0);
  ASSERT_EQ(PutInt(r, kDate, kEmptyDate), 0);
  ASSERT_EQ(PutAmount(r, kCents, -1234), 0);
  ASSERT_EQ(PutAmount(r, kRate, 12.34, 1), 0);
  EXPECT_EQ(r.substr(0, 12), "AB Y030 5-5\xFA");
  // Both integers are stored low byte first. 250 is FA 00, and its FA closes the line above. A9 B8
  // is the word B8A9, which is -18263 as a signed 16-bit number.
  EXPECT_EQ(r.substr(12, 3), std::string("\x00\xA9\xB8", 3));  // 250, then the empty date
  EXPECT_EQ(r.substr(15, 5), PackNumber(-1234));
  EXPECT_EQ(r.substr(20, 4), "....");  // rate 0 never written
  // D2 04 is 04D2, or 1234: an amount4 takes 12.34 and stores hundredths. An amount5 takes the
  // cents themselves, as kCents does with -1234. Mixing up the two forms puts a value off by a
  // factor of 100.
  EXPECT_EQ(r.substr(24, 4), std::string("\xD2\x04\x00\x00", 4));
  EXPECT_EQ(r.size(), static_cast<std::size_t>(kLength));

  EXPECT_EQ(GetText(r, kCode), "AB ");
  EXPECT_EQ(GetFlag(r, kFlag), -1);
  EXPECT_EQ(GetInt(r, kCount), 30);
  EXPECT_EQ(GetInt(r, kDays, 0), 5);
  EXPECT_EQ(GetInt(r, kDays, 1), -5);
  EXPECT_EQ(GetInt(r, kSmall), 250);
  EXPECT_EQ(GetInt(r, kDate), kEmptyDate);
  EXPECT_EQ(GetAmount(r, kCents), -1234);
  EXPECT_EQ(GetAmount(r, kRate, 1), 12.34);
  ASSERT_EQ(PutFlag(r, kFlag, 0), 0);
  EXPECT_EQ(GetText(r, kFlag), "N");
  EXPECT_EQ(GetFlag(r, kFlag), 0);
}

// A field past the end of the string reads as blanks, and one that is cut off is filled up with
// blanks. A put lengthens the record just to the end of its own field: kCount ends at 7, so r
// becomes 7 characters and not 28, with blanks in the gap.
TEST(RecordFields, ShortRecordsReadBlankAndGrowOnlyToTheField) {
  std::string r = "AB";
  EXPECT_EQ(GetText(r, kCode), "AB ");
  EXPECT_EQ(GetText(r, kCount), "   ");
  EXPECT_EQ(GetInt(r, kCount), 0);
  // Four blanks taken as a binary number would be 20202020 in hex, or 5389762.88, so the blank
  // case has to be recognised before the bytes are unpacked.
  EXPECT_EQ(GetAmount(r, kRate), 0);  // blanks: never written
  ASSERT_EQ(PutInt(r, kCount, 7), 0);
  EXPECT_EQ(r, "AB  007");
}

// A value that does not fit is refused with status 6 and changes nothing:
// no cut text, no wrapped integer, no sign dropped from digits.
TEST(RecordFields, ValuesThatDoNotFitAreRefusedAndLeaveTheRecord) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing: the fields they use
    // are constants at namespace scope.
    int (*put)(std::string&);
  };
  const Case cases[] = {
      {"long text", [](std::string& r) { return PutText(r, kCode, "ABCD"); }},
      {"four digits", [](std::string& r) { return PutInt(r, kCount, 1000); }},
      {"negative digits", [](std::string& r) { return PutInt(r, kCount, -1); }},
      {"three-character number", [](std::string& r) { return PutInt(r, kDays, -10, 1); }},
      {"int2 above 32767", [](std::string& r) { return PutInt(r, kSmall, 32768); }},
      {"int2 below -32768", [](std::string& r) { return PutInt(r, kDate, -32769); }},
      {"2^39 cents", [](std::string& r) { return PutAmount(r, kCents, 549755813888.0); }},
      {"negative amount4", [](std::string& r) { return PutAmount(r, kRate, -0.01); }},
      {"amount4 above 2^32 cents", [](std::string& r) { return PutAmount(r, kRate, 42949672.96); }},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one failure from hiding another, and comparing the whole
    // string also catches a record that has grown.
    std::string r(kLength, '.');
    EXPECT_EQ(c.put(r), status::kOverflow) << c.what;
    EXPECT_EQ(r, std::string(kLength, '.')) << c.what;
  }
  std::string r(kLength, '.');
  // The digit 1 would fit in the three characters of kCode. It is the form of the field that
  // refuses it, hence a status other than the overflow above.
  EXPECT_EQ(PutInt(r, kCode, 1), status::kBadArgument);  // a text takes no number
  EXPECT_EQ(PutAmount(r, kCount, 1), status::kBadArgument);
  EXPECT_EQ(r, std::string(kLength, '.'));
}

TEST(RecordFields, ReadableFormRoundTrips) {
  struct Case {
    const RecordField* field;
    int index;
    const char* text;
  };
  // Each text is the form FormatField itself gives, so it must come back exactly. The text field
  // loses its padding (AB is stored with a trailing blank), digits keep their leading zeros, and
  // 20000 in the date field comes back as a plain number.
  const Case cases[] = {
      {&kCode, 0, "AB"},
      {&kFlag, 0, "Y"},
      {&kCount, 0, "030"},
      {&kDays, 1, "-5"},
      {&kSmall, 0, "-250"},
      {&kDate, 0, "02/29/24"},
      {&kDate, 0, ""},
      {&kDate, 0, "20000"},
      {&kCents, 0, "-12.34"},
      {&kCents, 0, "0.05"},
      {&kRate, 1, "1800.00"},
      {&kRate, 0, ""},
      {&kCents, 0, "549755813.87"},
  };
  for (const Case& c : cases) {
    std::string r(kLength, ' ');
    ASSERT_EQ(ParseField(r, *c.field, c.text, c.index), 0) << c.field->name << " " << c.text;
    EXPECT_EQ(FormatField(r, *c.field, c.index), c.text) << c.field->name;
  }
  // Shorter forms read the same value.
  std::string r(kLength, ' ');
  ASSERT_EQ(ParseField(r, kCount, "30"), 0);
  EXPECT_EQ(GetText(r, kCount), "030");
  ASSERT_EQ(ParseField(r, kCents, "12.3"), 0);
  EXPECT_EQ(GetAmount(r, kCents), 1230);
  // There is no whole part here to carry the minus sign, so the sign has to be kept apart from the
  // digits: a whole part of -0 would turn this into +50.
  ASSERT_EQ(ParseField(r, kCents, "-.5"), 0);
  EXPECT_EQ(GetAmount(r, kCents), -50);
  // Six digits without slashes are taken as month, day and year, while the five digits of 20000
  // above stay a number.
  ASSERT_EQ(ParseField(r, kDate, "022924"), 0);
  EXPECT_EQ(FormatField(r, kDate), "02/29/24");
  // An empty amount5 is 0; an empty digits field is blank.
  ASSERT_EQ(ParseField(r, kCents, ""), 0);
  EXPECT_EQ(GetText(r, kCents), PackNumber(0));
  ASSERT_EQ(ParseField(r, kCount, ""), 0);
  EXPECT_EQ(GetText(r, kCount), "   ");
}

TEST(RecordFields, UnreadableTextsAreRefused) {
  struct Case {
    const RecordField* field;
    const char* text;
    int status;
  };
  // Two kinds of refusal are kept apart. A text that cannot be read as the form gives
  // kBadArgument: February 30, a third decimal, a sign without digits. One that reads well but
  // does not fit gives kOverflow, such as -3 for digits that have no sign.
  const Case cases[] = {
      {&kFlag, "X", status::kBadArgument},      {&kCount, "1a", status::kBadArgument},
      {&kCount, "-3", status::kOverflow},       {&kDate, "02/30/24", status::kBadArgument},
      {&kCents, "1.234", status::kBadArgument}, {&kCents, "12,00", status::kBadArgument},
      {&kCents, "-", status::kBadArgument},     {&kSmall, "40000", status::kOverflow},
      {&kRate, "-1.00", status::kOverflow},     {&kCode, "LONG", status::kOverflow},
  };
  for (const Case& c : cases) {
    std::string r(kLength, '.');
    EXPECT_EQ(ParseField(r, *c.field, c.text), c.status) << c.field->name << " " << c.text;
    EXPECT_EQ(r, std::string(kLength, '.')) << c.field->name << " " << c.text;
  }
}

// Every registered layout: its fields lie inside the record, do not overlap
// and carry names that are unique within the layout; the widths suit the
// forms that have fixed ones.
TEST(RecordLayouts, FieldsFitTheRecordAndDoNotOverlap) {
  // With an empty registry the loop below would check nothing and the test would pass.
  ASSERT_FALSE(RecordLayouts().empty());
  for (const RecordLayout* layout : RecordLayouts()) {
    ASSERT_EQ(FindRecordLayout(layout->name), layout);
    std::vector<std::pair<int, int>> spans;  // [first, last] of every occurrence
    for (const RecordField& f : layout->fields) {
      // The address is compared, not the name. A lookup returns one field, so when two share a
      // name at least one of them fails here.
      EXPECT_EQ(FindField(*layout, f.name), &f) << layout->name << "." << f.name;
      // Forms without a fixed width fall through to the field's own width, which makes the next
      // check trivially true for them.
      const int fixed = f.form == FieldForm::kAmount5                               ? 5
                        : f.form == FieldForm::kAmount4                             ? 4
                        : f.form == FieldForm::kInt2 || f.form == FieldForm::kDate2 ? 2
                        : f.form == FieldForm::kFlag                                ? 1
                                                                                    : f.width;
      EXPECT_EQ(f.width, fixed) << layout->name << "." << f.name;
      EXPECT_TRUE(f.occurs == 1 || f.stride >= f.width) << layout->name << "." << f.name;
      for (int i = 0; i < f.occurs; ++i)
        spans.emplace_back(FieldPosition(f, i), FieldPosition(f, i) + f.width - 1);
    }
    // Once the spans are sorted by first position, comparing neighbours is enough to find an
    // overlap. Spans 1-3 and 4-4 pass since 4 > 3, while 1-3 and 3-5 fail. Gaps between fields are
    // allowed.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_GE(spans[i].first, 1) << layout->name;
      EXPECT_LE(spans[i].second, layout->recordLength) << layout->name;
      if (i > 0) {
        EXPECT_GT(spans[i].first, spans[i - 1].second) << layout->name << " overlap";
      }
    }
  }
  EXPECT_EQ(FindRecordLayout("no such record"), nullptr);
}

}  // namespace
}  // namespace qm
