// Rebuilding one data file at a new size (option S): a new file is built
// beside the old one under the ".NEW" names, every record and key copied in
// order and checked, and only then put in the old file's place. Until that
// last step the old file stays as it was under its own name; a rebuild
// stopped at any moment leaves either the old file or the complete new one
// there. Internal to fileutil/.
#pragma once

#include "fileutil/tuvo_state.h"

namespace qm::tuvo {

struct Rebuild {
  const DataFile* file = nullptr;
  long long newSize = 0;
  long long blocks = 0;  // keyed files: the new file's blocks
  bool deleteOld = false;
  int row = 0;  // where the progress lines stand
};

// False when the file could not be rebuilt (the message has been shown and
// the old file is untouched).
bool RebuildFile(Tuvo& t, const Rebuild& r);

}  // namespace qm::tuvo
