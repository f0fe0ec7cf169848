/*
 * Looks up codes by storing the encoded key in the slot and searching for an exact match in the
 * file open there.
 */
#include "shared/lookups.h"

#include "shared/slots.h"

namespace qm {

int FindSalesTaxCode(Program& p, int slot, int code) {
  p.files.slot(static_cast<std::size_t>(slot)).KeyText = SalesTaxKey(code);
  return FindKey(p, slot, findmode::kExact);
}

int FindGlDistribution(Program& p, int slot, char code, GlDistribution& out) {
  FileSlot& s = p.files.slot(static_cast<std::size_t>(slot));
  s.KeyText = GlDistributionKey(code);
  const int found = FindKey(p, slot, findmode::kExact);
  if (found != 0) return found;
  const int read = ReadRecord(p, slot);
  // Decoded only after a good read, so out keeps its old contents on failure.
  if (read == 0) out = DecodeGlDistribution(s.RecText, p.common.AmountConstants);
  return read;
}

}  // namespace qm
