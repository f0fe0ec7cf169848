/*
 * Runs the shared first half of invoice entry with the constants of service invoices: no inventory
 * questions, and data files that stay open until the scratch file is written and CORK81.OVL is
 * found.
 */
#include "invoicing/cork.h"

#include "files/temp_invoice.h"
#include "invoicing/cork_screens.h"
#include "invoicing/entry.h"

namespace qm {

namespace {

const entry::FirstHalf kCork{cork::kBanner,
                             "CORK81.OVL",
                             false,
                             false,
                             ServiceInvoiceFileName,
                             ServiceInvoiceFileDescription,
                             " ALREADY IN SERVICE INVOICE FILE",
                             &cork::kScripts};

}  // namespace

void RunCork(Program& p) {
  entry::RunFirstHalf(p, kCork);
}

}  // namespace qm
