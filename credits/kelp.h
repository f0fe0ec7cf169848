// KELP, open-credit application: applies each customer's open credit (the
// credits under invoice "0" and the credit balances left on invoices) to the
// customer's unpaid invoices, to invoices the user picks or in invoice-number
// order, in review or automatically, with an optional control report. The
// arithmetic is in credits/credit_rules.h.
#pragma once

#include "credits/credit_rules.h"
#include "shared/frame.h"

namespace qm {

void RunKelp(Program& p);

}  // namespace qm
