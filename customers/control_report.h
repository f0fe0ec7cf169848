// The customer control report: the printed audit trail of customer
// maintenance, one entry per saved add, change or delete, two entries a page.
#pragma once

#include <string>
#include <vector>

#include "files/customer.h"
#include "shared/control_entry.h"
#include "shared/frame.h"

namespace qm::birk {

// Entries printed on the current page: 0 before the first, then 1, 2.
struct ControlLog {
  int entryCounter = 0;
};

// "CHANGE A CUSTOMER", "ADD A CUSTOMER", "DELETE A CUSTOMER".
std::string ActionTitle(ControlAction action);

// The 25 lines of one entry. A change shows the values as read beside the
// current ones; a deleted customer shows its values as read.
std::vector<std::string> ControlEntryLines(const Program& p, ControlAction action,
                                           const Customer& current, const Customer& asRead);

// Prints one entry, with a page heading before the first and every third.
void LogCustomer(Program& p, ControlLog& log, ControlAction action, const Customer& current,
                 const Customer& asRead);

// The report's end: the end line and the rest of the page. Run by
// EndProgram when something was printed.
void EndControlReport(Program& p);

}  // namespace qm::birk
