// The printed pages as text a person reads: Unicode (UTF-8) in place of the
// printer's code page 437.
#pragma once

#include <string>
#include <string_view>

#include "print/stream.h"

namespace qm::print {

// One line of code page 437 as UTF-8.
std::string Utf8Line(std::string_view cp437);

// The pages as UTF-8 text: each line ends with LF, and a form feed stands
// before the first line of every page after the first.
std::string PlainText(const Document& document);

}  // namespace qm::print
