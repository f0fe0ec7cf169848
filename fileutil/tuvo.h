// TUVO, the data-file utility of the whole suite: for one company and one
// module at a time it changes how many records the module's data files hold
// (S), moves them to another directory (L) or creates them empty (C).
#pragma once

#include "shared/frame.h"

namespace qm {

void RunTuvo(Program& p);

}  // namespace qm
