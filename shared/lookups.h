// Look-ups in the reference files of a company's A/R data: a sales tax code
// in the sales tax file, a distribution code in the G/L distribution file.
// Each searches the file open in a slot and leaves FileStatus.
#pragma once

#include "files/gl_distribution.h"
#include "files/sales_tax.h"
#include "shared/frame.h"

namespace qm {

// Exact search for the code in the file of the slot: 0 when it exists, any
// other status when it does not. The slot's key text is left as the key.
int FindSalesTaxCode(Program& p, int slot, int code);

// Exact search for the code in the file of the slot and, when present, the
// record read into out. Returns the status of the search (0 = present) or of
// the read.
int FindGlDistribution(Program& p, int slot, char code, GlDistribution& out);

}  // namespace qm
