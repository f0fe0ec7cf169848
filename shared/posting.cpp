#include "shared/posting.h"

#include <filesystem>
#include <string>
#include <vector>

#include "files/keyed_group.h"
#include "shared/messages.h"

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
  if (p.FileStatus == 0) return;
  // Something put in the group log's place is named, so that it can be
  // taken away; the error box alone could not say which file it is.
  if (p.FileStatus == status::kNotPlainFile) {
    const int failed = p.FileStatus;
    const std::string log =
        std::filesystem::path(GroupLogName("", p.common.CompanyId)).filename().string();
    ShowMessage3(p, "NOTHING WAS POSTED:", log + " IS NOT A PLAIN FILE", p.common.PressEnterText);
    p.FileStatus = failed;
  }
  ErrorHandler(p);
}

void DropPosting(Program& p) {
  p.FileStatus = AbandonGroup(p.fileServices);
}

}  // namespace qm
