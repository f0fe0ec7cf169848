// PLUM, service item maintenance: lists the service items of the current
// company, adds, changes and deletes them one at a time, and logs every item
// it writes on the control report.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunPlum(Program& p);

}  // namespace qm
