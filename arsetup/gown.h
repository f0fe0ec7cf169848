// GOWN: A/R options maintenance. The controller reviews and changes the
// options of the A/R system record: passwords, switches, generation number,
// ageing period, invoice numbering, service-charge rules and payment terms.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunGown(Program& p);

}  // namespace qm
