/*
 * Runs the first half of product invoice entry by passing the shared RunFirstHalf one constant
 * table: the banner, JADE81.OVL, the temporary invoice file's naming functions and the screen
 * scripts.
 */
#include "invoicing/jade.h"

#include "files/temp_invoice.h"
#include "invoicing/entry.h"
#include "invoicing/jade_screens.h"

namespace qm {

namespace {

const entry::FirstHalf kJade{jade::kBanner,
                             "JADE81.OVL",
                             true,
                             true,
                             ProductInvoiceFileName,
                             ProductInvoiceFileDescription,
                             " ALREADY IN TEMPORARY INVOICE FILE",
                             &jade::kScripts};

}  // namespace

void RunJade(Program& p) {
  entry::RunFirstHalf(p, kJade);
}

}  // namespace qm
