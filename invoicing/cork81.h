// CORK81, service invoice entry, second half: the customer, the terms and
// sales tax codes and the service lines (picked from the service items file)
// of the document CORK handed over, written into the temporary service
// invoice file; then CORK starts again for the next document.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunCork81(Program& p);

}  // namespace qm
