// DUNE: the A/R installation. Three steps run from a small list: the disk
// space estimate (data path and record counts), the module options (the
// option screens shared with options maintenance) and the creation of the
// six data files with the A/R system record; the company header's A/R flag
// records how far it got.
#pragma once

#include "shared/frame.h"

namespace qm {

void RunDune(Program& p);

}  // namespace qm
