// JADE, product invoice entry, first half: checks the files an invoice needs, fixes the kind,
// number and date of a document and hands it to JADE81, which enters customer, ship-to, header and
// product lines.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunJade(Program& p);

}  // namespace qm
