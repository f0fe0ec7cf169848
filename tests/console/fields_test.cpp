// Field editing: what each field type accepts, how the typed text lands in
// the variable, moving between fields and the keys that end a screen.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/dates.h"
#include "console/keys.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

struct TextCase {
  const char* spec;  // one field at work row 1, column 10
  const char* start;
  const char* keys;
  const char* result;
  int beeps;
};

TEST(FieldEditing, TextFields) {
  const TextCase cases[] = {
      // The first printable key replaces the whole value.
      {"A010108", "HELLO", "XY{ENTER}", "XY      ", 0},
      // A cursor key, HOME, END or BKSP first switches to editing in place.
      {"A010108", "HELLO", "{END}!{ENTER}", "HELLO!  ", 0},
      {"A010108", "HELLO", "{HOME}J{ENTER}", "JELLO   ", 0},
      {"A010108", "HELLO", "{BKSP}{ENTER}", "HELL    ", 0},
      {"A010108", "HELLO", "{HOME}{DEL}{ENTER}", "ELLO    ", 0},
      {"A010108", "HELLO", "{HOME}{INS}AB{ENTER}", "ABHELLO ", 0},
      {"A010108", "HELLO", "{RIGHT}{RIGHT}x{ENTER}", "HExLO   ", 0},
      // Text is kept as typed; a full field refuses more and does not end.
      {"C010102", "", "abc{ENTER}", "ab", 1},
      // A one-letter code takes a small letter as its capital.
      {"C010101", "R", "b{ENTER}", "B", 0},
      // ENTER alone keeps the value (padded to the field).
      {"A010106", "AR", "{ENTER}", "AR    ", 0},
      // Hidden input keeps what is typed.
      {"I010108", "", "SECRET{ENTER}", "SECRET  ", 0},
  };
  for (const TextCase& t : cases) {
    std::string value = t.start;
    Console c = HeadlessConsole(t.keys);
    EXPECT_EQ(RunScreen(c, std::string("[M0101]FIELD:<") + t.spec + ">", {value}), key::kEnterCode)
        << t.keys;
    EXPECT_EQ(value, t.result) << t.spec << " " << t.keys;
    EXPECT_EQ(BeepCount(c), t.beeps) << t.keys;
  }
}

struct NumberCase {
  const char* spec;
  int start;
  const char* keys;
  int result;
  int beeps;
};

TEST(FieldEditing, NumberAmountYesNoAndDateFields) {
  int date = 0, otherDate = 0;
  ASSERT_EQ(DateToDays("03/15/24", date), 0);
  ASSERT_EQ(DateToDays("03/30/24", otherDate), 0);
  const NumberCase cases[] = {
      {"N010106", 7, "-12{ENTER}", -12, 0},
      {"N010106", 7, "1a2{ENTER}", 12, 1},  // letters refused
      {"N010106", 7, "1-2{ENTER}", 12, 1},  // minus only in front
      {"N010106", 75, "{BKSP}{ENTER}", 7, 0},
      {"Q010108", 0, "12{ENTER}", 1200, 0},  // whole units without a point
      {"Q010108", 0, "12.3{ENTER}", 1230, 0},
      {"Q010108", 0, "12.345{ENTER}", 1234, 1},  // two decimals at most
      {"Q010108", 0, "-.5{ENTER}", -50, 0},
      {"Q010108", 1234, "{END}{BKSP}{BKSP}{BKSP}{ENTER}", 1200, 0},  // "12.34" -> "12"
      {"Y010101", 0, "y{ENTER}", -1, 0},
      {"Y010101", -1, "N{ENTER}", 0, 0},
      {"Y010101", -1, "x{ENTER}", -1, 1},
      {"Y010101", 0, "{ENTER}", 0, 0},  // the value on entry is the default
      {"D010108", 0, "031524{ENTER}", date, 0},
      {"D010108", 0, "03/15/24{ENTER}", date, 0},
      {"D010108", 0, "3/15/24{ENTER}", date, 0},
      // After a refused date the next printable key starts the field anew;
      // an editing key edits the refused text in place.
      {"D010108", 0, "13/45/26{ENTER}031524{ENTER}", date, 1},
      {"D010108", 0, "03/15/2{ENTER}{END}4{ENTER}", date, 1},
      {"D010108", 0, "13/15/24{ENTER}{HOME}{DEL}{ENTER}", date, 1},
      {"D010108", 0, "02/30/24{ENTER}{HOME}{RIGHT}3{ENTER}", otherDate, 1},
      {"D010108", 5, "x{ENTER}", 5, 1},
  };
  for (const NumberCase& t : cases) {
    int value = t.start;
    Console c = HeadlessConsole(t.keys);
    EXPECT_EQ(RunScreen(c, std::string("[M0101]FIELD:<") + t.spec + ">", {value}), key::kEnterCode)
        << t.spec << " " << t.keys;
    EXPECT_EQ(value, t.result) << t.spec << " " << t.keys;
    EXPECT_EQ(BeepCount(c), t.beeps) << t.spec << " " << t.keys;
  }
}

// Three fields on one screen: the middle one is shown only.
constexpr std::string_view kThreeFields =
    "[M0101]ONE:[M0201]TWO:[M0301]THREE:<A010606a020606A030706>";

struct Moves {
  const char* keys;
  int code;
  const char* one;
  const char* three;
};

TEST(FieldEditing, MovingBetweenFieldsAndEndingTheScreen) {
  const Moves cases[] = {
      // ENTER, TAB and DOWN move on; ENTER on the last field ends the screen.
      {"X{ENTER}Y{ENTER}", key::kEnterCode, "X     ", "Y     "},
      {"X{TAB}Y{DOWN}{ENTER}", key::kEnterCode, "X     ", "Y     "},
      // BTAB and UP go back one; DOWN on the last field stays there.
      {"X{ENTER}Y{BTAB}Z{ENTER}{ENTER}", key::kEnterCode, "Z     ", "Y     "},
      {"X{ENTER}Y{UP}{UP}Z{DOWN}{DOWN}{ENTER}", key::kEnterCode, "Z     ", "Y     "},
      // ESC and the function keys end the screen at once, keeping what was typed.
      {"X{ENTER}Y{ESC}", key::kEscCode, "X     ", "Y     "},
      {"X{F3}", key::NextProgramKey, "X     ", "3     "},
      {"{LIST}", key::ListKey, "1     ", "3     "},
      {"{ALT-B}", key::Alt('B'), "1     ", "3     "},
      {"{PGDN}", key::PgDn, "1     ", "3     "},
  };
  for (const Moves& m : cases) {
    std::string one = "1", two = "2", three = "3";
    Console c = HeadlessConsole(m.keys);
    EXPECT_EQ(RunScreen(c, kThreeFields, {one, two, three}), m.code) << m.keys;
    EXPECT_EQ(one, m.one) << m.keys;
    EXPECT_EQ(two, "2") << "a shown-only field is never edited";
    EXPECT_EQ(three, m.three) << m.keys;
  }
}

TEST(FieldEditing, StartFieldAppliesToTheNextScreenOnly) {
  std::string one = "1", two = "2", three = "3";
  Console c = HeadlessConsole("Q{ENTER}R{ENTER}{ENTER}");
  SetStartField(c, 3);
  EXPECT_EQ(RunScreen(c, kThreeFields, {one, two, three}), key::kEnterCode);
  EXPECT_EQ(one, "1     ");
  EXPECT_EQ(three, "Q     ");
  EXPECT_EQ(RunScreen(c, kThreeFields, {one, two, three}), key::kEnterCode);
  EXPECT_EQ(one, "R     ") << "the screen after starts at its first field again";
}

TEST(FieldEditing, ScreenWhileTypingShowsTheEditAndHidesHiddenInput) {
  std::string screens;
  std::string name = "OLD NAME", password;
  Console c = HeadlessConsole("NEW{TAB}PW{ENTER}", &screens);
  RunScreen(c, "[M0101]NAME:[M0201]PASSWORD:[H]<A010710I021108>", {name, password});
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 7u) << "one screen before each key";
  EXPECT_TRUE(testing::ScreenHas(shown[0], "NAME: OLD NAME  ")) << shown[0];
  EXPECT_TRUE(testing::ScreenHas(shown[3], "NAME: NEW       ")) << shown[3];
  EXPECT_TRUE(testing::ScreenHas(shown[6], "PASSWORD:           ")) << shown[6];
  EXPECT_FALSE(testing::ScreenHas(shown[6], "PW"));
  EXPECT_EQ(name, "NEW       ");
  EXPECT_EQ(password, "PW      ");
  EXPECT_FALSE(Screen(c).cursorVisible);
}

TEST(FieldEditing, KeysRunningOutEndTheScreenWithKeysExhausted) {
  std::string value;
  Console c = HeadlessConsole("AB");
  EXPECT_THROW(RunScreen(c, "<A010110>", {value}), KeysExhausted);
}

}  // namespace
}  // namespace qm
