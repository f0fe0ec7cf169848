/*
 * Builds the whole entry as text lines first and prints it afterwards, so its length is known
 * before the first line goes out and the page break can fall between entries. The report's
 * LineCount carries the position on the page from one entry to the next.
 */
#include "shared/control_entry.h"

#include "shared/report.h"

namespace qm {

namespace {

constexpr int kWidth = 80;
constexpr int kFieldColumn = 16;
constexpr int kCurrentHeadingColumn = 33;
constexpr int kOriginalHeadingColumn = 58;
constexpr int kLabelColumn = 8;
constexpr int kCurrentColumn = 28;
constexpr int kOriginalColumn = 56;
constexpr int kShortRule = 52;
// The lines a page takes before the end line and the last blank lines.
constexpr int kLastEntryLine = kPageLines - 6;

}  // namespace

std::vector<std::string> ControlEntryLines(const ControlEntry& entry) {
  const bool change = entry.action == ControlAction::kChange;
  std::vector<std::string> lines{"", Centred(entry.title, kWidth), ""};
  std::string heading = entry.keyHeading;
  PutAt(heading, kFieldColumn, "FIELD");
  PutAt(heading, kCurrentHeadingColumn, "CURRENT VALUE");
  if (change) PutAt(heading, kOriginalHeadingColumn, "ORIGINAL VALUE");
  lines.push_back(heading);
  lines.push_back(std::string(change ? kWidth : kShortRule, '-'));
  for (std::size_t i = 0; i < entry.fields.size(); ++i) {
    const ControlField& f = entry.fields[i];
    // The key stands only on the first field's line; an entry without fields would not show it.
    std::string line = i == 0 ? entry.key : "";
    PutAt(line, kLabelColumn, f.label);
    PutAt(line, kCurrentColumn, f.current);
    if (change) PutAt(line, kOriginalColumn, f.original);
    lines.push_back(line);
  }
  lines.emplace_back();
  return lines;
}

void PrintControlEntry(Program& p, const ControlEntry& entry) {
  const std::vector<std::string> lines = ControlEntryLines(entry);
  const int count = static_cast<int>(lines.size());
  ReportState& r = p.report;
  // An entry takes its fields plus 6 lines, so one with 3 fields needs 9 and starts a new page
  // when LineCount + 9 passes kLastEntryLine. There is no further test while printing: an entry
  // longer than a page runs on.
  if (p.PrintingFlag != "Y" || r.LineCount < 1 || r.LineCount + count > kLastEntryLine)
    PrintPageHeading(p);
  for (const std::string& line : lines) PrintLine(p, line);
  // Counted once for the whole entry; the next entry's page test depends on it.
  r.LineCount += count;
}

}  // namespace qm
