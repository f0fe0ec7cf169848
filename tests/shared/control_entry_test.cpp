/*
 * Checks how a control entry is laid out as lines and how entries are spread over printed pages.
 * The first test looks at the lines alone; the second prints through a program's report into a
 * scoped data directory and reads the output back.
 */
#include "shared/control_entry.h"

#include <gtest/gtest.h>

#include "shared/report.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

ControlEntry Entry(ControlAction action, const std::string& key) {
  return {action,
          "CHANGE A CODE",
          "CODE",
          key,
          {{"FIRST FIELD.......:", "NEW", "OLD"}, {"SECOND FIELD......:", "2", "1"}}};
}

TEST(ControlEntry, OnlyAChangeShowsTheOriginalValues) {
  const auto change = ControlEntryLines(Entry(ControlAction::kChange, "V"));
  ASSERT_EQ(change.size(), 8u);
  EXPECT_EQ(change[1], std::string(33, ' ') + "CHANGE A CODE");
  EXPECT_EQ(change[3], "CODE           FIELD            CURRENT VALUE            ORIGINAL VALUE");
  EXPECT_EQ(change[4], std::string(80, '-'));
  EXPECT_EQ(change[5], "V      FIRST FIELD.......: NEW                         OLD");
  EXPECT_EQ(change[6], "       SECOND FIELD......: 2                           1");
  EXPECT_EQ(change[7], "");
  // The entry still carries OLD and 1, but an add leaves that column out and the rule shrinks from
  // 80 to 52 dashes.
  const auto add = ControlEntryLines(Entry(ControlAction::kAdd, "V"));
  EXPECT_EQ(add[3], "CODE           FIELD            CURRENT VALUE");
  EXPECT_EQ(add[4], std::string(52, '-'));
  EXPECT_EQ(add[5], "V      FIRST FIELD.......: NEW");
}

// Entries of 8 lines after a heading of 5: six fit the 60 lines a page
// takes, the seventh starts the next page.
TEST(ControlEntry, AnEntryThatWouldRunPastThePageStartsTheNext) {
  testing::ScopedDataDir dir;
  Program p = testing::TestProgram("");
  p.report.ReportWidth = 80;
  p.report.ReportTitle = "CODES Control Report";
  // Five heading lines and six entries make 53; a seventh would need 61.
  for (int n = 1; n <= 7; ++n) PrintControlEntry(p, Entry(ControlAction::kAdd, std::to_string(n)));
  PrintEndOfReport(p);
  ClosePrinter(p);
  const std::vector<std::string> lines = testing::PrintedLines();
  std::vector<std::size_t> headings;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with("RUN DATE")) headings.push_back(i);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[1] - headings[0], 66u);
  // RUN DATE is a page's third line, so entries start 3 below it. Entry 6 follows 40 lines of
  // entries, and its first field is 5 further: 3 + 40 + 5 = 48.
  EXPECT_EQ(lines[headings[0] + 3 + 6 * 8 - 3], "6      FIRST FIELD.......: NEW");
  EXPECT_EQ(lines[headings[1] + 3 + 5], "7      FIRST FIELD.......: NEW");
  EXPECT_EQ(lines.size(), headings[1] - 2 + 66);  // the last page filled out
}

}  // namespace
}  // namespace qm
