/*
 * Turns a format string and a list of values into text, scanning the format once from left to
 * right. Literal characters are copied; each field takes the next value in order and is replaced
 * by exactly as many characters as it occupies in the format, so columns stay aligned. A number
 * field is first parsed into a small description and then rendered from it, while a text field
 * needs only its width.
 */
#include "shared/format.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace qm {

namespace {

struct NumberField {
  int width = 0;        // characters the field occupies
  int decimals = 0;     // digits after the point
  bool commas = false;  // thousands separators
  bool floatDollar = false;
  bool trailingMinus = false;
};

// A lone "$", a comma, or a "." without "#" after it does not open a field and is copied as
// literal text.
bool StartsNumberField(std::string_view f, std::size_t i) {
  if (f[i] == '#') return true;
  if (f.compare(i, 2, "$$") == 0) return true;
  return f[i] == '.' && i + 1 < f.size() && f[i + 1] == '#';
}

// Reads the number field starting at i; i moves past it.
NumberField ParseNumberField(std::string_view f, std::size_t& i) {
  NumberField field;
  const std::size_t start = i;
  if (f.compare(i, 2, "$$") == 0) {
    field.floatDollar = true;
    i += 2;
  }
  bool point = false;
  while (i < f.size()) {
    const char ch = f[i];
    if (ch == '#') {
      if (point) ++field.decimals;
    } else if (ch == ',' && !point) {
      field.commas = true;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      // A second point, or a comma after the point, ends the field: in "##.##." the last point is
      // literal text.
      break;
    }
    ++i;
  }
  if (i < f.size() && f[i] == '-') {
    field.trailingMinus = true;
    ++i;
  }
  field.width = static_cast<int>(i - start);
  return field;
}

std::string WithCommas(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int k = 0; k < n; ++k) {
    // n - k digits are still to come: 1234567 gets a comma at k = 1 (6 left) and k = 4 (3 left),
    // giving 1,234,567.
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

constexpr double kLargestPrinted = 1e17;  // well inside 64-bit whole numbers

std::string RenderNumber(const NumberField& field, double value) {
  const double scale = std::pow(10.0, field.decimals);
  // Rounds the magnitude, halves upwards, in units of the last decimal; the sign is added later,
  // so -12.5 without decimals becomes 13 and then -13.
  const double scaled = std::floor(std::fabs(value) * scale + 0.5);
  // A number no field can hold (or none at all) prints as the overflow does,
  // and so does any number in a field with more decimals than the whole
  // numbers below can count.
  if (!std::isfinite(scaled) || scaled >= kLargestPrinted || scale >= kLargestPrinted)
    return std::string(field.width, '*');
  // A value that rounds to zero loses its sign: -0.004 with two decimals prints as 0.00.
  const bool negative = value < 0 && scaled > 0;
  const auto units = static_cast<std::uint64_t>(scaled);
  const auto factor = static_cast<std::uint64_t>(scale);
  std::string integer = std::to_string(units / factor);
  if (field.commas) integer = WithCommas(integer);
  std::string text = integer;
  if (field.decimals > 0) {
    std::string fraction = std::to_string(units % factor);
    // The remainder has no leading zeros: 3.05 with two decimals is 305 units, remainder 5, padded
    // to "05".
    fraction.insert(0, field.decimals - fraction.size(), '0');
    text += "." + fraction;
  }
  if (field.floatDollar) text.insert(0, "$");
  if (negative && !field.trailingMinus) text.insert(0, "-");
  const int room = field.width - (field.trailingMinus ? 1 : 0);
  // Must come before the padding, where room less a longer text would wrap to a huge unsigned
  // count.
  if (static_cast<int>(text.size()) > room) return std::string(field.width, '*');
  text.insert(0, room - text.size(), ' ');
  if (field.trailingMinus) text += negative ? '-' : ' ';
  return text;
}

std::string RenderText(int width, std::string_view text) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string PrintUsing(std::string_view format, std::initializer_list<PrintValue> values) {
  std::string out;
  auto next = values.begin();
  // Too few values throw; surplus values are ignored.
  auto take = [&]() -> const PrintValue& {
    if (next == values.end())
      throw std::invalid_argument("print format has more fields than values");
    return *next++;
  };
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] == '\\') {
      const std::size_t close = format.find('\\', i + 1);
      if (close == std::string_view::npos) {
        out += format.substr(i);
        break;
      }
      // Both backslashes count towards the width.
      const int width = static_cast<int>(close - i + 1);
      const PrintValue& v = take();
      out += std::holds_alternative<std::string_view>(v)
                 ? RenderText(width, std::get<std::string_view>(v))
                 : RenderText(width, std::to_string(std::get<double>(v)));
      i = close + 1;
    } else if (StartsNumberField(format, i)) {
      const NumberField field = ParseNumberField(format, i);
      const PrintValue& v = take();
      // Text given to a number field prints as zero.
      const double number = std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
      out += RenderNumber(field, number);
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::string FormatNumber(std::string_view format, double value) {
  return PrintUsing(format, {value});
}

std::string FormatText(std::string_view format, std::string_view text) {
  return PrintUsing(format, {text});
}

}  // namespace qm
