// The headless backend: the key notation, keys read one at a time as they
// are needed, and one screen in the screens file before every wait.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/impl.h"
#include "console/keys.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

// Every key a key-file text stands for, until the text runs out.
std::vector<int> KeysOf(const std::string& text) {
  std::size_t pos = 0;
  // The cast keeps bytes above 127 positive; a signed char of 0xFF would otherwise look like the
  // -1 that marks the end.
  KeyReader reader{
      [&]() -> int { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; }};
  std::vector<int> keys;
  try {
    // Running out of text is the normal way out of this loop. A KeyNotationError is not caught, so
    // a bad name fails the calling test.
    for (;;) keys.push_back(ReadNotatedKey(reader));
  } catch (const KeysExhausted&) {
  }
  return keys;
}

TEST(KeyNotation, NamedKeysLiteralsCommentsAndLineBreaks) {
  using namespace key;
  // Key names and Alt letters ignore case. A doubled opening brace yields one brace, and the
  // closing brace after it is then an ordinary character. The Ü arrives as one key, and line
  // breaks yield none.
  const std::vector<int> expected = {'a',        'B',       Enter,    Esc,  F1,      F12,
                                     Alt('A'),   Alt('z'),  Alt('0'), PgUp, PgDn,    Up,
                                     Down,       Left,      Right,    Home, End,     Tab,
                                     BackTab,    Backspace, Del,      Ins,  ListKey, NextProgramKey,
                                     TopMenuKey, '{',       '}',      ' ',  0x9A /* Ü */};
  EXPECT_EQ(KeysOf("aB{ENTER}{esc}{F1}{F12}{ALT-A}{Alt-Z}{ALT-0}{PGUP}{PGDN}\n"
                   "# a comment line {NOT A KEY}\n"
                   "{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{TAB}{BTAB}{BKSP}{DEL}{INS}\r\n"
                   "{LIST}{NEXTPGM}{TOPMENU}{{} Ü"),
            expected);
  EXPECT_EQ(KeysOf("#only a comment\n"), std::vector<int>{});
  EXPECT_EQ(KeysOf("a#b"), (std::vector<int>{'a', '#', 'b'}))
      << "# starts a comment only at a line start";
  EXPECT_EQ(key::ListKey + 8, key::TopMenuKey);
}

TEST(KeyNotation, UnknownOrUnfinishedNamesAreReported) {
  for (const char* text : {"{F13}", "{ALT-}", "{ENTR}", "{ENTER", "{}", "{ENTER\n}"}) {
    std::size_t pos = 0;
    const std::string t = text;
    KeyReader reader{
        [&]() -> int { return pos < t.size() ? static_cast<unsigned char>(t[pos++]) : -1; }};
    try {
      ReadNotatedKey(reader);
      // Reached only if no exception was thrown. KeysExhausted is not caught here, so an
      // unfinished name has to be reported as a notation error rather than as the end of the keys.
      ADD_FAILURE() << text << " was read as a key";
    } catch (const KeyNotationError& e) {
      EXPECT_FALSE(e.message.empty()) << text;
    }
  }
}

TEST(HeadlessConsole, ReadsKeysOneAtATimeAndWritesAScreenBeforeEachWait) {
  const std::string keys = "AB{ENTER}CD";
  std::size_t consumed = 0;
  std::vector<std::size_t> consumedAtScreen;
  std::string screens;
  auto impl = std::make_unique<ConsoleImpl>();
  impl->backend = HeadlessBackend([&]() -> int {
    return consumed < keys.size() ? static_cast<unsigned char>(keys[consumed++]) : -1;
  });
  impl->screens.text = &screens;
  Backend& backend = impl->backend;
  // The original function is saved before being replaced, so the wrapper can record the count and
  // still have the screen written.
  auto present = backend.present;
  backend.present = [&](const VirtualScreen& s) {
    consumedAtScreen.push_back(consumed);
    present(s);
  };
  // The move leaves impl null, so the backend has to be fully set up before this line. The
  // variables captured by reference are declared earlier and therefore outlive the console.
  Console c(std::move(impl));
  std::string value;
  EXPECT_EQ(RunScreen(c, "[M0101]FIELD:<A010710>", {value}), key::kEnterCode);
  // A and B take two characters and {ENTER} seven, which makes 9 and leaves CD unread.
  EXPECT_EQ(consumed, 9u) << "nothing is read beyond the key that ended the screen";
  // The comparison below takes three elements from the vector, so it must not run on a shorter
  // one.
  ASSERT_GE(consumedAtScreen.size(), 3u);
  EXPECT_EQ(std::vector<std::size_t>(consumedAtScreen.begin(), consumedAtScreen.begin() + 3),
            (std::vector<std::size_t>{0, 1, 2}))
      << "each wait shows the screen before its key is read";
  EXPECT_EQ(value, "AB        ");
  const std::vector<std::string> shown = testing::SplitScreens(screens);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(testing::ScreenHas(shown[2], "FIELD:AB")) << shown[2];
  EXPECT_EQ(screens.substr(0, 15), "=== screen 1 ==");
  EXPECT_NE(screens.find("=== screen 3 ===\n"), std::string::npos);
  // 25 lines of 80 characters follow each header.
  const std::size_t first = screens.find('\n') + 1;
  const std::string firstLine = screens.substr(first, screens.find('\n', first) - first);
  EXPECT_EQ(firstLine, std::string(80, ' '));
  // The second screen carries on with the CD left over by the first, then finds no key to end it.
  EXPECT_THROW(RunScreen(c, "<A010710>", {value}), KeysExhausted);
  EXPECT_EQ(consumed, keys.size());
}

}  // namespace
}  // namespace qm
