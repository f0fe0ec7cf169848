// MOSS81, the service-charge calculation, review and posting: started by
// MOSS with the run's parameters, it walks every customer, computes the
// charge for the billing period, lets the user review it, gives the charged
// customers an invoice number and, in a final run, posts the charges to the
// customer, the item file and either the temporary invoices or the G/L
// transfer file; the service-charge report is printed as it goes. A trial run
// does all of it but writes nothing.
#pragma once

#include <string>

#include "shared/frame.h"

namespace qm {

void RunMoss81(Program& p);

namespace moss {

// Automatic invoice numbering: the number after `current`, or the reset
// number once it would pass the ending number.
int NextInvoiceNumber(int current, int endingNumber, int resetNumber);

}  // namespace moss
}  // namespace qm
