/*
 * Converts between program values and the texts kept in records and on screens. The packing
 * functions test the range as a double before they convert to an integer, and set the text to
 * blanks first, so a refused value leaves a blank field. Each number form has a pack and an unpack
 * side that must agree on byte order, and for the 4-character amount also on the AmountForm
 * constants.
 */
#include "shared/convert.h"

#include <cmath>
#include <cstring>

namespace qm {

namespace {

// 2^39 - 1 = 549,755,813,887, the largest signed 40-bit value; the negative side reaches one
// further.
constexpr std::int64_t kPackedLimit = (std::int64_t{1} << 39) - 1;

std::int64_t RoundHalfAway(double v) {
  return static_cast<std::int64_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The result is a view into the caller's text and must not outlive it; the same holds for Trim.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimRight(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string FixedWidth(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// Adding 100 supplies the leading zero: 7 becomes 107 and gives "07", while 123 becomes 223 and
// gives "23".
std::string TwoDigits(int n) {
  const std::string s = std::to_string(n + 100);
  return s.substr(s.size() - 2);
}

std::string ThreeDigits(int n) {
  return Digits(n, 3);
}

// Keeps the last width digits and drops the sign: 1234 in width 3 gives "234".
std::string Digits(long long n, int width) {
  std::string s = std::to_string(n < 0 ? -n : n);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s.substr(s.size() - width);
}

// Unlike Digits, a number too long for the width is returned whole, so the result can be wider
// than asked.
std::string RightJustify(long long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Blanks are dropped wherever they stand, so "1 2" reads as 12. Reading stops at the first
// character that cannot continue the number: "12.5.3" gives 12.5, and a text without digits gives
// 0.
double DecimalValue(std::string_view text) {
  std::string digits;
  for (char ch : text)
    if (ch != ' ') digits += ch;
  std::size_t i = 0;
  std::string number;
  if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) number += digits[i++];
  bool point = false;
  for (; i < digits.size(); ++i) {
    const char ch = digits[i];
    if (ch >= '0' && ch <= '9') {
      number += ch;
    } else if (ch == '.' && !point) {
      point = true;
      number += ch;
    } else {
      break;
    }
  }
  if (number.empty() || number == "-" || number == "+" || number == ".") return 0;
  return std::strtod(number.c_str(), nullptr);
}

std::int64_t RoundCents(double currencyUnits) {
  const double magnitude = std::floor(std::fabs(currencyUnits) * 100 + 0.5);
  return static_cast<std::int64_t>(currencyUnits < 0 ? -magnitude : magnitude);
}

int PackNumber(double value, std::string& text) {
  text.assign(kPackedNumberSize, ' ');
  // Range checked as a double first: the conversion to an integer is only
  // defined for values an int64 can hold.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return status::kOverflow;
  const std::int64_t n = RoundHalfAway(value);
  if (n > kPackedLimit || n < -kPackedLimit - 1) return status::kOverflow;
  const auto bits = static_cast<std::uint64_t>(n);
  // Low byte first: 258 is stored as 02 01 00 00 00, and -1 as five FF bytes.
  for (int i = 0; i < kPackedNumberSize; ++i) text[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return 0;
}

int UnpackNumber(std::string_view text, double& value) {
  if (text.size() < kPackedNumberSize) return status::kOverflow;
  std::uint64_t bits = 0;
  for (int i = 0; i < kPackedNumberSize; ++i)
    bits |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  // Bit 39 is the sign of the 40-bit form; copying it into the upper 24 bits makes five FF bytes
  // read as -1 instead of 2^40 - 1.
  if (bits & (std::uint64_t{1} << 39)) bits |= ~((std::uint64_t{1} << 40) - 1);  // sign
  value = static_cast<double>(static_cast<std::int64_t>(bits));
  return 0;
}

std::string PackNumber(double value) {
  std::string text;
  if (PackNumber(value, text) != 0) throw RunTimeError{error::kOverflow};
  return text;
}

// The status is dropped: a text shorter than 5 characters leaves value at its initial 0.
double UnpackNumber(std::string_view text) {
  double value = 0;
  UnpackNumber(text, value);
  return value;
}

bool FitsAmount4(double value) {
  // Checked as a double first: RoundCents itself is only defined in range.
  if (!std::isfinite(value) || value < 0 || value >= 42949673.0) return false;
  // The cents must fit 32 bits: 42,949,672.95 is 4,294,967,295 and passes, 42,949,672.96 is 2^32
  // and does not.
  return RoundCents(value) < (std::int64_t{1} << 32);
}

int PackAmount4(double value, const AmountForm& form, std::string& text) {
  text.assign(4, ' ');
  if (!FitsAmount4(value)) return status::kOverflow;
  const std::int64_t cents = RoundCents(value);
  const double bias = form.bias != 0 ? form.bias : AmountForm{}.bias;
  // With the standard bias of 2^36 the sum stays below 2^37, so the exponent is fixed and the
  // cents fall exactly on the four middle bytes: 1.00 is stored as 64 00 00 00. This needs an
  // 8-byte IEEE double held low byte first.
  const double biased = static_cast<double>(cents) + bias;
  unsigned char bytes[8];
  std::memcpy(bytes, &biased, sizeof bytes);
  text.assign(reinterpret_cast<const char*>(bytes) + 2, 4);
  return status::kDone;
}

std::string PackAmount4(double value, const AmountForm& form) {
  std::string text;
  if (PackAmount4(value, form, text) != 0) throw RunTimeError{error::kOverflow};
  return text;
}

double UnpackAmount4(std::string_view text, const AmountForm& form) {
  // A field never written holds blanks: it reads as 0, not as the amount the
  // blank bytes would spell.
  if (text.size() < 4 || text.substr(0, 4) == "    ") return 0;
  const AmountForm standard;
  const std::string& lead = form.lead.size() == 2 ? form.lead : standard.lead;
  const std::string& tail = form.tail.size() == 2 ? form.tail : standard.tail;
  // Rebuilds the 8 bytes of the double around the stored four. Lead and tail must be 2 characters
  // each, which the fallbacks above ensure, and must match the bias used in packing.
  const std::string all = lead + std::string(text.substr(0, 4)) + tail;
  double biased = 0;
  std::memcpy(&biased, all.data(), sizeof biased);
  const double bias = form.bias != 0 ? form.bias : standard.bias;
  const double cents = biased - bias;
  if (!std::isfinite(cents) || cents < 0) return 0;
  return std::round(cents) / 100;
}

// Only the low 16 bits are kept, so -1 and 65535 are both stored as FF FF.
std::string PackInt2(int value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

int UnpackInt2(std::string_view text) {
  if (text.size() < 2) return 0;
  const auto bits = static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) |
                                               (static_cast<unsigned char>(text[1]) << 8));
  // The signed cast restores negatives: FF FF reads as -1.
  return static_cast<std::int16_t>(bits);
}

}  // namespace qm
