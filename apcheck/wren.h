// WREN, the A/P check register: prints, for every vendor paid in the current
// check run of the Accounts Payable module, the check and the invoices it
// pays, a total per check and the total of the run, and prints it again on
// request. It reads the A/P files and changes nothing.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunWren(Program& p);

}  // namespace qm
