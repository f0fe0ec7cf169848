// The transaction control report: the printed audit trail of transaction
// entry, one entry per item posted: the item's fields, and the customer's
// figures the posting changed with the value each had before it.
#pragma once

#include <string>
#include <vector>

#include "files/ar_item.h"
#include "files/customer.h"
#include "shared/frame.h"

namespace qm::reed {

// One posted item and the customer before and after it.
struct PostedEntry {
  Item item;
  Customer before;
  Customer after;
};

// The lines of one entry: a blank line, "ADD A TRANSACTION" centred, a blank
// line, the column headings and their rule, the customer's ID and name, the
// item's fields, the figures changed (CURRENT VALUE and ORIGINAL VALUE),
// two blank lines. ageingPeriod labels a balance-forward customer's ageing.
std::vector<std::string> ControlEntryLines(const Program& p, const PostedEntry& e,
                                           int ageingPeriod);

// Prints one entry, with a page heading first when the page has no room
// for it.
void LogEntry(Program& p, const PostedEntry& e, int ageingPeriod);

// The report's end: the end line and the rest of the page, when something
// was printed.
void EndControlReport(Program& p);

}  // namespace qm::reed
