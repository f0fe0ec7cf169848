// JADE81, product invoice entry, second half: the customer, the ship-to
// address and header fields and the product lines of the document JADE
// handed over, written into the temporary product invoice file; then JADE
// starts again for the next document.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunJade81(Program& p);

}  // namespace qm
