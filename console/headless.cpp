// The headless backend: keys come from a key file in the key notation
// ("AB{ENTER}{F2}"), read one byte at a time as they are needed; nothing is
// drawn (the screens file is written by the console itself at every wait).
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "console/impl.h"
#include "console/keys.h"

namespace qm {
namespace {

struct NamedKey {
  std::string_view name;
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", key::Enter},
    {"ESC", key::Esc},
    {"TAB", key::Tab},
    {"BTAB", key::BackTab},
    {"BKSP", key::Backspace},
    {"DEL", key::Del},
    {"INS", key::Ins},
    {"HOME", key::Home},
    {"END", key::End},
    {"UP", key::Up},
    {"DOWN", key::Down},
    {"LEFT", key::Left},
    {"RIGHT", key::Right},
    {"PGUP", key::PgUp},
    {"PGDN", key::PgDn},
    {"LIST", key::ListKey},
    {"NEXTPGM", key::NextProgramKey},
    {"TOPMENU", key::TopMenuKey},
    {"F1", key::F1},
    {"F2", key::F2},
    {"F3", key::F3},
    {"F4", key::F4},
    {"F5", key::F5},
    {"F6", key::F6},
    {"F7", key::F7},
    {"F8", key::F8},
    {"F9", key::F9},
    {"F10", key::F10},
    {"F11", key::F11},
    {"F12", key::F12},
};

constexpr std::size_t kLongestName = 16;

int NextByteOrExhausted(KeyReader& r) {
  const int b = r.nextByte();
  if (b < 0) throw KeysExhausted{};
  return b;
}

int KeyOfName(const std::string& name) {
  std::string upper;
  for (char ch : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const auto& k : kNamedKeys)
    if (k.name == upper) return k.code;
  if (upper.size() == 5 && upper.starts_with("ALT-") && key::HotKeyScanCode(upper[4]))
    return key::Alt(upper[4]);
  throw KeyNotationError{"unknown key {" + name + "} in the key file"};
}

// The rest of a {NAME}, up to its closing brace.
int ReadBracedKey(KeyReader& r, std::string name) {
  for (;;) {
    const int b = r.nextByte();
    if (b < 0 || b == '\n' || name.size() > kLongestName)
      throw KeyNotationError{"unfinished key {" + name + " in the key file"};
    if (b == '}') return KeyOfName(name);
    name += static_cast<char>(b);
  }
}

// A character of the key file in UTF-8 becomes its code-page-437 byte.
int ReadUtf8Character(KeyReader& r, int lead) {
  int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  std::string bytes(1, static_cast<char>(lead));
  while (extra-- > 0) bytes += static_cast<char>(NextByteOrExhausted(r));
  const std::string cp437 = Utf8ToCp437(bytes);
  return static_cast<unsigned char>(cp437.empty() ? '?' : cp437[0]);
}

void SkipComment(KeyReader& r) {
  for (int b = NextByteOrExhausted(r); b != '\n'; b = NextByteOrExhausted(r)) {
  }
}

}  // namespace

int ReadNotatedKey(KeyReader& r) {
  for (;;) {
    const int b = NextByteOrExhausted(r);
    if (b == '\n' || b == '\r') {
      r.atLineStart = true;
      continue;
    }
    if (r.atLineStart && b == '#') {
      SkipComment(r);
      continue;
    }
    r.atLineStart = false;
    if (b == '{') {
      const int next = NextByteOrExhausted(r);
      if (next == '{') return '{';
      if (next == '}') return KeyOfName("");
      if (next == '\n') throw KeyNotationError{"unfinished key { in the key file"};
      return ReadBracedKey(r, std::string(1, static_cast<char>(next)));
    }
    if (b >= 0x80) return ReadUtf8Character(r, b);
    if (b == key::Tab || b == key::Esc || b == key::Backspace) return b;
    if (b < 32) continue;  // other control characters carry no key
    return b;
  }
}

Backend HeadlessBackend(std::function<int()> nextByte) {
  auto reader = std::make_shared<KeyReader>(KeyReader{std::move(nextByte), true});
  Backend b;
  b.readKey = [reader] { return ReadNotatedKey(*reader); };
  b.present = [](const VirtualScreen&) {};
  b.beep = [] {};
  b.suspend = [] {};
  b.resume = [] {};
  b.shutdown = [] {};
  return b;
}

}  // namespace qm
