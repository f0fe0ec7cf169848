// The control report of the small maintenance programs: the printed audit
// trail, one entry per record added, changed or deleted, with every field of
// the screen and, for a change, the value each field had when the record was
// read beside the new one. Entries follow one another on the page; one that
// would not fit starts a new page with the page heading. The report's end
// line comes from EndProgram (PrintEndOfReport).
#pragma once

#include <string>
#include <vector>

#include "shared/frame.h"

namespace qm {

enum class ControlAction { kAdd, kChange, kDelete };

struct ControlField {
  std::string label;     // at most 19 characters ("CREDIT G/L ACCOUNT:")
  std::string current;   // as printed, at most 25 characters
  std::string original;  // the value as read; printed for a change only
};

struct ControlEntry {
  ControlAction action = ControlAction::kAdd;
  std::string title;       // "ADD A DISTRIBUTION CODE", centred
  std::string keyHeading;  // "CODE", over the key
  std::string key;         // on the first field's line
  // For a delete, the values as read stand under CURRENT VALUE.
  std::vector<ControlField> fields;
};

// The lines of one entry: a blank line, the title, a blank line, the column
// headings ("ORIGINAL VALUE" for a change), the hyphens, a line per field,
// a blank line.
std::vector<std::string> ControlEntryLines(const ControlEntry& entry);

// Prints the entry (PrintingFlag becomes "Y"), after the page heading when
// it is the first of the report or would run past the page.
void PrintControlEntry(Program& p, const ControlEntry& entry);

}  // namespace qm
