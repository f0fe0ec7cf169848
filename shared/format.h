// Print formats of reports, one routine for all of them.
//
// A format is literal text with fields in it:
//  - number fields: "#" digit positions, "," a thousands separator anywhere
//    in the field, "." the decimal point, a final "-" that prints a minus after
//    a negative number (a blank after a positive one), a leading "$$" that
//    floats a dollar sign before the first digit;
//  - text fields: a backslash, blanks and a backslash, as wide as the whole.
// Numbers are rounded to the field's decimals and right-aligned. A number too
// wide for its field fills the field with "*".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace qm {

using PrintValue = std::variant<double, std::string_view>;

std::string PrintUsing(std::string_view format, std::initializer_list<PrintValue> values);
std::string FormatNumber(std::string_view format, double value);
std::string FormatText(std::string_view format, std::string_view text);

}  // namespace qm
