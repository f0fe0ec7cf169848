/*
 * Reads and writes records by number, each at an offset worked out from its number and the record
 * length. A file must be opened first; a negative descriptor marks one that is not open. The
 * number of records is taken from the file size at each call and sets the bounds for reading and
 * writing. Writing sets a flag that makes closing flush the file.
 */
#include "files/keyed_relative.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/keyed.h"
#include "files/keyed_io.h"

namespace qm {

namespace {

constexpr int kLongestRecord = 4096;

off_t SizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

}  // namespace

// Closes without a flush or a status; CloseRelativeFile gives both and sets fd to -1, so it is not
// closed twice.
RelativeFile::~RelativeFile() {
  if (fd >= 0) ::close(fd);
}

int OpenRelativeFile(const std::string& name, int recordLength, int openMode, RelativeFile& f) {
  // This comes before the argument checks, so even a refused open leaves the earlier file closed.
  if (f.fd >= 0) CloseRelativeFile(f);
  if (recordLength < 1 || recordLength > kLongestRecord || !openmode::Valid(openMode))
    return status::kBadArgument;
  struct stat st {};
  // Checked before the open, since opening a FIFO for reading could wait for a writer.
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return status::kNotFound;
  const bool writable = openMode != openmode::kReadOnly;
  const int fd = ::open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return keyed::StatusOfErrno(errno);
  if (const int share = keyed::TakeShare(f.share, name, openMode); share != status::kDone) {
    ::close(fd);
    if (f.share.fd >= 0) ::close(f.share.fd);  // drops whatever was declared
    f.share.fd = -1;
    return share;
  }
  // The fields are set only once both the open and the share have succeeded.
  f.fd = fd;
  f.recordLength = recordLength;
  f.writable = writable;
  f.written = false;
  return status::kDone;
}

int ReadRelativeRecord(RelativeFile& f, std::int64_t recordNo, std::string& record) {
  if (f.fd < 0) return status::kBadHandle;
  if (recordNo < 1) return status::kBadArgument;
  if (recordNo > RelativeRecordCount(f)) return status::kEndOfFile;
  std::string bytes(static_cast<std::size_t>(f.recordLength), '\0');
  // Record 3 of length 100 starts at byte 200.
  const off_t at = static_cast<off_t>(recordNo - 1) * f.recordLength;
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        ::pread(f.fd, bytes.data() + got, bytes.size() - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return status::kDamaged;
    if (n == 0) return status::kEndOfFile;  // cut short since the count
    got += static_cast<std::size_t>(n);
  }
  // The caller's string changes only after a whole record was read.
  record = std::move(bytes);
  return status::kDone;
}

int WriteRelativeRecord(RelativeFile& f, std::int64_t recordNo, std::string_view record) {
  if (f.fd < 0) return status::kBadHandle;
  if (!f.writable) return status::kInUse;
  const auto length = static_cast<std::size_t>(f.recordLength);
  // One past the last record appends; with 3 records, 1 to 4 are allowed, so no gap can arise.
  if (recordNo < 1 || recordNo > RelativeRecordCount(f) + 1 || record.size() > length)
    return status::kBadArgument;
  std::string padded(record);
  padded.resize(length, ' ');
  const off_t at = static_cast<off_t>(recordNo - 1) * f.recordLength;
  const off_t sizeBefore = SizeOf(f.fd);
  // Set before the write, so that one failing part way is still flushed at close.
  f.written = true;
  const int error = keyed::WriteAllAt(f.fd, padded, at);
  if (error == 0) return status::kDone;
  const int st = keyed::StatusOfErrno(error);
  // A record that did not fit is not left half-appended at the end.
  if (at >= sizeBefore && ::ftruncate(f.fd, sizeBefore) != 0) return status::kDamaged;
  return st;
}

std::int64_t RelativeRecordCount(const RelativeFile& f) {
  if (f.fd < 0 || f.recordLength < 1) return 0;
  // The division leaves out a partial record at the end: 250 bytes of length 100 count as 2.
  return SizeOf(f.fd) / f.recordLength;
}

int CloseRelativeFile(RelativeFile& f) {
  if (f.fd < 0) return status::kBadHandle;
  int st = status::kDone;
  // A failed flush does not stop the closing, and the first error is the one returned.
  if (f.written && ::fsync(f.fd) != 0) st = keyed::StatusOfErrno(errno);
  if (::close(f.fd) != 0 && st == status::kDone) st = keyed::StatusOfErrno(errno);
  f.fd = -1;
  // The share is given up last, after the flush and the close.
  if (f.share.fd >= 0) ::close(f.share.fd);
  f.share.fd = -1;
  return st;
}

}  // namespace qm
