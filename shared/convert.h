// Small conversions every program uses: capitals, fixed-width digit texts,
// the stored number forms and cents rounding. Pure: no file, no screen; the
// forms that refuse a value return a status (shared/status.h), and the
// convenience forms that return the text raise run-time error 6 instead,
// which the program frame traps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/status.h"

namespace qm {

std::string UpperCase(std::string_view text);

// True when the text holds nothing but blanks (or nothing at all).
bool IsBlank(std::string_view text);
// The text without its trailing blanks; without its leading ones too.
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);
// The text cut or blank-padded to exactly width characters: a fixed-width
// field of a record or a screen.
std::string FixedWidth(std::string_view text, std::size_t width);

// Last two digits of n + 100 ("07"); three digits "007".
std::string TwoDigits(int n);
std::string ThreeDigits(int n);
// n zero-padded to width digits (non-negative n).
std::string Digits(long long n, int width);
// n right-justified in width characters (" 5").
std::string RightJustify(long long n, int width);
// A number typed or stored as decimal text; blanks and junk after the digits
// are ignored ("VAL").
double DecimalValue(std::string_view text);

// Cents rounding: sign(v) * int(|v| * 100 + 0.5).
std::int64_t RoundCents(double currencyUnits);

// The 5-character packed number: whole units (cents) as a 40-bit signed
// integer, low byte first. Packing rounds halves away from zero; a value out
// of range gives status 1 and leaves the text as 5 blanks.
constexpr int kPackedNumberSize = 5;
int PackNumber(double value, std::string& text);
int UnpackNumber(std::string_view text, double& value);
std::string PackNumber(double value);  // throws RunTimeError(6) out of range
double UnpackNumber(std::string_view text);

// The constants of the 4-character amount form, which the start-up
// environment fills and the common area carries: the bias added to the
// cents, and the two fixed byte pairs that stand before and after the four
// stored bytes of the double.
struct AmountForm {
  double bias = 68719476736.0;  // 2^36
  std::string lead = std::string("\0\0", 2);
  std::string tail = "\x30\x42";
  bool operator==(const AmountForm&) const = default;
};

// The 4-character packed amount: value x 100 (whole cents, 0 or more) as bytes
// 3-6 of the double (cents + bias). Out of range: status 6, text 4 blanks.
int PackAmount4(double value, const AmountForm& form, std::string& text);
std::string PackAmount4(double value, const AmountForm& form);  // throws RunTimeError(6)
double UnpackAmount4(std::string_view text, const AmountForm& form);
// True when PackAmount4 can hold the value: 0.00 to 42,949,672.95.
bool FitsAmount4(double value);

// 2-byte integers, low byte first.
std::string PackInt2(int value);
int UnpackInt2(std::string_view text);

}  // namespace qm
