#include "shared/posting.h"

#include <vector>

#include "files/keyed_group.h"

namespace qm {

int BeginPosting(Program& p, std::initializer_list<int> slots) {
  return BeginPosting(p, std::span<const int>(slots.begin(), slots.size()));
}

int BeginPosting(Program& p, std::span<const int> slots) {
  std::vector<int> handles;
  for (const int slot : slots)
    handles.push_back(p.files.slot(static_cast<std::size_t>(slot)).FileHandle);
  p.FileStatus = BeginGroup(p.fileServices, ".", p.common.CompanyId, handles);
  if (p.FileStatus != 0 && p.FileStatus != status::kInUse) ErrorHandler(p);
  return p.FileStatus;
}

void EndPosting(Program& p) {
  p.FileStatus = CommitGroup(p.fileServices);
  if (p.FileStatus != 0) ErrorHandler(p);
}

void DropPosting(Program& p) {
  p.FileStatus = AbandonGroup(p.fileServices);
}

}  // namespace qm
