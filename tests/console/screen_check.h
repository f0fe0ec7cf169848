// Whole-screen comparison for the console tests: the expected screen is
// written as its 25 rows, one text line each, trailing blanks left out.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace qm::testing {

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The screen as 25 lines without trailing blanks, joined with '\n'.
inline std::string ScreenLines(const VirtualScreen& s) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) out += TrimRight(RowText(s, row)) + "\n";
  return out;
}

// An expected screen from a raw string whose first line break is skipped;
// rows it leaves out are blank.
inline std::string Expected(std::string_view picture) {
  if (!picture.empty() && picture.front() == '\n') picture.remove_prefix(1);
  std::istringstream in{std::string(picture)};
  std::string out, line;
  int rows = 0;
  while (rows < kScreenRows && std::getline(in, line)) {
    out += TrimRight(line) + "\n";
    ++rows;
  }
  for (; rows < kScreenRows; ++rows) out += "\n";
  return out;
}

}  // namespace qm::testing
