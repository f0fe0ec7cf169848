// CORK, service invoice entry, first half: the twin of product entry for invoices of service items;
// hands each document to CORK81, which enters customer, terms and service lines.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunCork(Program& p);

}  // namespace qm
