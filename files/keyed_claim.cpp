/*
 * Holds a claim as one lock descriptor, closed and reset on release.
 */
#include "files/keyed_claim.h"

#include <unistd.h>

#include "files/keyed.h"

namespace qm {

int ClaimFile(const std::string& name, FileClaim& claim) {
  // A claim already held here is given up even if the new one fails.
  ReleaseClaim(claim);
  const int st = keyed::TakeShare(claim.lock, name, openmode::kExclusive);
  if (st != status::kDone) {
    ReleaseClaim(claim);
    return st;
  }
  claim.held = true;
  return status::kDone;
}

void ReleaseClaim(FileClaim& claim) {
  if (claim.lock.fd >= 0) ::close(claim.lock.fd);
  // A repeated release then closes nothing.
  claim.lock.fd = -1;
  claim.held = false;
}

}  // namespace qm
