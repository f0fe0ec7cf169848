/*
 * Sizes data files, asks for their record counts and creates them, with the bytes per record as
 * the common basis of the limit and the reserved space. Creation keeps a fixed order: look for
 * something that is not a plain file, ask about an existing file, delete it, then create. Outcomes
 * the user has been told about come back as results, while unexpected statuses leave through the
 * error handler and do not return.
 */
#include "shared/install.h"

#include <sys/stat.h>

#include "console/disk.h"
#include "files/data_files.h"
#include "files/keyed.h"
#include "shared/messages.h"

namespace qm {

namespace {

constexpr std::string_view kDeleteQuestion = "DELETE? (Y/N):<Y001701>";

[[noreturn]] void Fail(Program& p, int st) {
  p.FileStatus = st;
  ErrorHandler(p);
}

constexpr long long kSpaceUnit = 1024;  // 8 blocks

// What stands under the name when it is not a plain file (a FIFO, a link, a
// directory): nothing is created over it. Empty when nothing is in the way.
std::string_view InTheWay(const std::string& name) {
  struct stat st {};
  // lstat looks at a link itself, where stat would follow it to its target. A failed call counts
  // as nothing in the way, as for a name not yet used.
  if (::lstat(name.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return "IS A SYMBOLIC LINK";
  if (!S_ISREG(st.st_mode)) return "IS NOT A PLAIN FILE";
  return {};
}

}  // namespace

long long MaximumCount(long long bytesPerRecord) {
  // Rounds down, so the count shown is itself accepted: at 300 bytes it is 13,333. bytesPerRecord
  // must not be 0.
  return kMaxFileBytes / bytesPerRecord;
}

bool CountTooLarge(long long bytesPerRecord, long long count) {
  return count * bytesPerRecord > kMaxFileBytes;
}

long long FileSpace(long long bytesPerRecord, long long count) {
  // 10 records of 250 bytes are 2500 bytes, cut to 19 blocks (2432 bytes) and rounded up to 3072,
  // which FileBlocks returns as 24 blocks.
  const long long blocks = count * bytesPerRecord / kBlockSize;
  const long long space = (blocks * kBlockSize + kSpaceUnit - 1) / kSpaceUnit * kSpaceUnit;
  return space < kMinFileSpace ? kMinFileSpace : space;
}

int FileBlocks(long long bytesPerRecord, long long count) {
  return static_cast<int>(FileSpace(bytesPerRecord, count) / kBlockSize);
}

bool AskFileCount(Program& p, std::string_view script, long long bytesPerRecord, int& count) {
  for (;;) {
    // A fresh copy on each pass: a refused number is not offered again, and count changes only on
    // acceptance.
    int typed = count;
    RunScreen(p, script, {typed});
    if (CountTooLarge(bytesPerRecord, typed)) {
      ShowMessage3(p, "FILE SIZE IS TOO LARGE",
                   "THE MAXIMUM NUMBER OF RECORDS FOR THIS FILE IS " +
                       std::to_string(MaximumCount(bytesPerRecord)),
                   p.common.PressEnterText);
      continue;
    }
    if (p.KeyCode == key::kEscCode) return false;
    if (typed < 0) {  // a file cannot be sized for fewer than no records
      ShowMessage(p, "THE NUMBER OF RECORDS MAY NOT BE NEGATIVE");
      continue;
    }
    count = typed;
    return true;
  }
}

bool DataDirectoryReady(Program& p, const std::string& path, std::string_view createQuestion) {
  const int st = path.size() > kDataPathWidth ? status::kNotFound : CheckDirectory(path);
  if (st >= status::kPathNotFound) {
    if (!ConfirmedInBox(p, "PATH " + path + " NOT FOUND", createQuestion)) return false;
    // A failed creation falls through to the bad path message; a declined question returns without
    // one.
    if (MakeDirectory(path) == 0) return true;
  } else if (st == 0) {
    return true;
  }
  ShowMessage(p, p.common.BadPathText);
  return false;
}

CreateResult CreateDataFile(Program& p, const std::string& name, std::string_view description,
                            int recordLength, int blocks) {
  const std::string words(description);
  if (const std::string_view why = InTheWay(name); !why.empty()) {
    ShowMessage3(p, words + " FILE FOR COMPANY " + p.common.CompanyId + " NOT CREATED:",
                 name + " " + std::string(why), p.common.PressEnterText);
    return CreateResult::kInTheWay;
  }
  if (FileExists(name) == 0) {
    if (!ConfirmedInBox(p, words + " FOR COMPANY " + p.common.CompanyId + " ALREADY EXISTS",
                        kDeleteQuestion))
      return CreateResult::kKept;
    if (const int st = DeleteDiskFile(name); st != 0) Fail(p, st);
  }
  RunScreen(p, "[M1801KLH]CREATING " + words + " FILE<>");
  const int st = CreateFile(name, p.common.RunDate, recordLength, blocks,
                            words + " FILE - CREATED " + p.common.RunDate);
  if (st == status::kFileFull || st == status::kDiskFull) {
    ShowMessage(p, "OUT OF SPACE WHILE CREATING " + words + " FILE");
    // The status of this deletion is ignored, since the result is out of space either way.
    if (FileExists(name) == 0) DeleteDiskFile(name);
    return CreateResult::kOutOfSpace;
  }
  if (st != 0) Fail(p, st);
  return CreateResult::kCreated;
}

}  // namespace qm
