/*
 * Cuts the field list off the end of a screen script and carries values between variables and
 * their text. SplitScriptText yields the FieldSpecs; FormatField and EditStartText turn a variable
 * into text, AcceptsTyping judges the text during typing, and StoreField parses the result back.
 * Numeric values travel as long long through NumberOf and SetNumber, whether the variable is an
 * int, a double or a string. Amounts are held as whole hundredths and dates as day numbers. N and
 * Q text must have passed AcceptsTyping before StoreField, since the parsers take each character
 * after the sign for a digit.
 */
#include "console/fields.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "console/dates.h"
#include "shared/convert.h"

namespace qm {
namespace {

bool IsDigit(char ch) {
  return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}

std::optional<int> TwoDigits(std::string_view s, std::size_t pos) {
  if (pos + 2 > s.size() || !IsDigit(s[pos]) || !IsDigit(s[pos + 1])) return std::nullopt;
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

constexpr std::string_view kFieldLetters = "ACYINQDacnqdy";

// "<" + specs + ">" or "!" (tail is the text after the "<"). A show-only
// list is also written "<" + specs + "!>" ("<C022902!>").
std::optional<FieldList> ParseFieldList(std::string_view tail) {
  // Dropping just the ">" leaves "!" as the end mark, so both show-only spellings follow one path.
  if (tail.size() >= 2 && tail.substr(tail.size() - 2) == "!>") tail.remove_suffix(1);
  if (tail.empty()) return std::nullopt;
  const char end = tail.back();
  if (end != '>' && end != '!') return std::nullopt;
  FieldList list;
  list.editing = end == '>';
  const std::string_view specs = tail.substr(0, tail.size() - 1);
  for (std::size_t pos = 0; pos < specs.size();) {
    const char letter = specs[pos];
    if (kFieldLetters.find(letter) == std::string_view::npos) return std::nullopt;
    // A spec is seven characters: "C022902" is type C, row 2, column 29, length 2.
    const auto row = TwoDigits(specs, pos + 1), col = TwoDigits(specs, pos + 3),
               len = TwoDigits(specs, pos + 5);
    if (!row || !col || !len) return std::nullopt;
    FieldSpec f;
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    f.editable = list.editing && std::isupper(static_cast<unsigned char>(letter));
    f.row = *row;
    f.col = *col;
    f.len = *len;
    pos += 7;
    // The next spec must start with a letter, so a digit here can only begin a message number,
    // which must have all three digits.
    if (pos < specs.size() && IsDigit(specs[pos])) {
      if (pos + 3 > specs.size() || !IsDigit(specs[pos + 1]) || !IsDigit(specs[pos + 2]))
        return std::nullopt;
      f.message = std::string(specs.substr(pos, 3));
      if (f.message == "000") f.message.clear();
      pos += 3;
    }
    list.specs.push_back(std::move(f));
  }
  return list;
}

std::string Padded(std::string s, int len) {
  if (len <= 0) return s;
  // resize also cuts text longer than len, so the result is exactly len characters.
  s.resize(static_cast<std::size_t>(len), ' ');
  return s;
}

// Right-aligned in len; a value too wide shows as asterisks.
std::string RightAligned(const std::string& s, int len) {
  if (len <= 0) return s;
  const auto width = static_cast<std::size_t>(len);
  if (s.size() > width) return std::string(width, '*');
  return std::string(width - s.size(), ' ') + s;
}

// Doubles round to the nearest whole number, halves away from zero. Text without a leading number
// counts as 0.
long long NumberOf(const FieldVar& var) {
  if (auto p = std::get_if<int*>(&var.ref)) return **p;
  if (auto p = std::get_if<double*>(&var.ref)) return std::llround(**p);
  const std::string& text = **std::get_if<std::string*>(&var.ref);
  return std::strtoll(std::string(Trim(text)).c_str(), nullptr, 10);
}

bool SetNumber(const FieldVar& var, long long value) {
  if (auto ip = std::get_if<int*>(&var.ref)) {
    // Refusing before the assignment leaves the variable untouched, as StoreField promises.
    if (value < INT_MIN || value > INT_MAX) return false;
    **ip = static_cast<int>(value);
  } else if (auto dp = std::get_if<double*>(&var.ref)) {
    **dp = static_cast<double>(value);
  } else {
    **std::get_if<std::string*>(&var.ref) = std::to_string(value);
  }
  return true;
}

std::string TextOf(const FieldVar& var) {
  if (auto p = std::get_if<std::string*>(&var.ref)) return **p;
  return std::to_string(NumberOf(var));
}

bool IsTextType(char type) {
  return type == 'A' || type == 'C' || type == 'I';
}

std::string AmountText(long long hundredths) {
  const bool negative = hundredths < 0;
  // Negating as unsigned keeps the most negative long long from overflowing. The sign is added
  // separately because -5 has 0 whole units and must still read "-0.05".
  const unsigned long long v =
      negative ? 0ULL - static_cast<unsigned long long>(hundredths) : hundredths;
  std::string cents = std::to_string(v % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(v / 100) + "." + cents;
}

std::string ShownValue(const FieldSpec& f, const FieldVar& var) {
  switch (f.type) {
    case 'N':
      return std::to_string(NumberOf(var));
    case 'Q':
      return AmountText(NumberOf(var));
    case 'D': {
      const long long days = NumberOf(var);
      // The range is tested on the long long, before the cast to int could change the value. The
      // empty date falls outside it and gives an empty string.
      return days < kFirstDay || days > kLastDay ? std::string()
                                                 : DaysToDate(static_cast<int>(days));
    }
    case 'Y':
      return NumberOf(var) != 0 ? "Y" : "N";
    default:
      return TextOf(var);
  }
}

// Optional minus, digits, and for amounts a point with up to two decimals.
bool NumberShape(std::string_view t, bool decimals) {
  std::size_t pos = 0;
  if (pos < t.size() && t[pos] == '-') ++pos;
  while (pos < t.size() && IsDigit(t[pos])) ++pos;
  if (decimals && pos < t.size() && t[pos] == '.') {
    const std::size_t point = pos++;
    while (pos < t.size() && IsDigit(t[pos])) ++pos;
    // For "12.345" point is 2 and pos ends at 6, so 6 - 2 - 1 = 3 decimals are refused.
    if (pos - point - 1 > 2) return false;
  }
  return pos == t.size();
}

// The typed amount in hundredths ("12" is 12.00, "12.3" is 12.30).
std::optional<long long> ParseAmount(std::string_view t) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  const auto point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  std::string cents = point == std::string_view::npos ? "" : std::string(t.substr(point + 1));
  // Zeros fill the missing decimals: "12.3" has cents "3", which become "30", and the result is
  // 1230.
  cents.resize(2, '0');
  // Fifteen digits times 100 stay far below the long long limit, so the sums below cannot
  // overflow.
  if (whole.size() > 15) return std::nullopt;
  long long v = 0;
  for (char ch : whole) v = v * 10 + (ch - '0');
  v = v * 100 + (cents[0] - '0') * 10 + (cents[1] - '0');
  return negative ? -v : v;
}

std::optional<long long> ParseWhole(std::string_view t) {
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  if (t.size() > 17) return std::nullopt;
  long long v = 0;
  for (char ch : t) v = v * 10 + (ch - '0');
  return negative ? -v : v;
}

}  // namespace

SplitScript SplitScriptText(std::string_view script) {
  // Only the last "<" can open a field list; earlier ones stay in the display part. If what
  // follows does not parse, the whole script is display text.
  const auto lt = script.rfind('<');
  if (lt != std::string_view::npos) {
    if (auto list = ParseFieldList(script.substr(lt + 1)))
      return {script.substr(0, lt), std::move(list)};
  }
  return {script, std::nullopt};
}

std::string FormatField(const FieldSpec& f, const FieldVar* var) {
  if (var == nullptr || f.type == 'I') return std::string(static_cast<std::size_t>(f.len), ' ');
  const std::string shown = ShownValue(f, *var);
  if (f.type == 'N' || f.type == 'Q') return RightAligned(shown, f.len);
  // With length 0 a date outside the window still takes 8 blanks, the width of MM/DD/YY.
  if (f.len == 0) return f.type == 'D' && shown.empty() ? std::string(8, ' ') : shown;
  return Padded(shown, f.len);
}

std::string EditStartText(const FieldSpec& f, const FieldVar& var) {
  if (IsTextType(f.type)) return std::string(TrimRight(Padded(TextOf(var), f.len)));
  return ShownValue(f, var);
}

bool AcceptsTyping(char type, std::string_view text, int len) {
  if (static_cast<int>(text.size()) > len) return false;
  switch (type) {
    case 'N':
      return NumberShape(text, false);
    case 'Q':
      return NumberShape(text, true);
    case 'D':
      // Only the characters are checked here; whether they form a real date is decided in
      // StoreField.
      return text.find_first_not_of("0123456789/ ") == std::string_view::npos;
    case 'Y':
      return text.empty() || text == "Y" || text == "N";
    default:
      return true;
  }
}

bool StoreField(const FieldSpec& f, const FieldVar& var, std::string_view text) {
  const std::string_view t = Trim(text);
  switch (f.type) {
    case 'N': {
      const auto v = ParseWhole(t);
      return v && SetNumber(var, *v);
    }
    case 'Q': {
      const auto v = ParseAmount(t);
      return v && SetNumber(var, *v);
    }
    case 'D': {
      int days = 0;
      // Blank text is stored as the empty date, kEmptyDate.
      return DateToDays(t, days) == 0 && SetNumber(var, days);
    }
    case 'Y':
      // An empty answer succeeds and leaves the variable as it was.
      if (t.empty()) return true;
      return SetNumber(var, t == "Y" ? -1 : 0);
    default:
      // Text is stored from the untrimmed input, so leading blanks survive.
      if (auto p = std::get_if<std::string*>(&var.ref)) {
        **p = Padded(std::string(text), f.len);
        return true;
      }
      // AcceptsTyping lets any characters into text types, so a number behind such a field has its
      // shape checked here, before ParseWhole.
      if (!NumberShape(t, false)) return false;
      return SetNumber(var, ParseWhole(t).value_or(0));
  }
}

// Numeric variables behind a text field are left alone, and length 0 keeps the text as it is.
void FitTextVariable(const FieldSpec& f, const FieldVar& var) {
  if (!IsTextType(f.type)) return;
  if (auto p = std::get_if<std::string*>(&var.ref)) **p = Padded(**p, f.len);
}

}  // namespace qm
