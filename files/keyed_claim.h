// Claiming a file: keeping every other user's open away from a file while it
// is copied, moved or replaced as a whole. A claim is an exclusive open-mode
// declaration (files/keyed_share.h) without opening the file itself, so the
// keyed file services' own opens (and those of fixed-length record files)
// are refused with status 5 for as long as it is held, in this process as in
// every other. It lasts until released or destroyed, or its process dies.
#pragma once

#include <string>

#include "files/keyed_share.h"

namespace qm {

struct FileClaim {
  keyed::ShareLock lock;
  bool held = false;
};

// 0: claimed. 2: there is no file of that name. 5: the file is open
// somewhere (or the directory's lock file cannot be used).
int ClaimFile(const std::string& name, FileClaim& claim);
void ReleaseClaim(FileClaim& claim);

}  // namespace qm
