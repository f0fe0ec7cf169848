/*
 * Opens, reads and replaces files by name, refusing symbolic links and special files, except
 * character devices where the caller of the open admits them. Reading goes through the same
 * checked open. Replacing leaves the existing file untouched: it fills a temporary file beside it
 * and renames that over the name. Errors from the system calls are sorted into a few problem
 * kinds.
 */
#include "files/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qm {

namespace {

constexpr mode_t kGroupShared = 0660;
constexpr mode_t kOwnerOnly = 0600;

PlainFileOpen Failure(PlainFileProblem problem, int error) {
  PlainFileOpen result;
  result.problem = problem;
  result.error = error;
  return result;
}

bool AcceptedKind(const struct stat& st, bool allowDevices) {
  return S_ISREG(st.st_mode) || (allowDevices && S_ISCHR(st.st_mode));
}

// A write may take only part of the data, so the loop drops what was taken and goes on; an
// interrupted write is tried again.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file is shared with the group only when its directory is group-writable; a directory that
// cannot be examined gives the owner-only mode.
mode_t NewFileMode(const std::string& directory) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) != 0) return kGroupShared;
  return kOwnerOnly;
}

PlainFileProblem ProblemOfErrno(int error) {
  switch (error) {
    case 0:
      return PlainFileProblem::kNone;
    case ENOENT:
    case ENOTDIR:
      return PlainFileProblem::kMissing;
    case ELOOP:  // O_NOFOLLOW met a link
      return PlainFileProblem::kSymbolicLink;
    case ENXIO:  // a FIFO without a reader, a device without its driver
    case EISDIR:
    case ENODEV:
      return PlainFileProblem::kNotPlainFile;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return PlainFileProblem::kNoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return PlainFileProblem::kNoRoom;
    default:
      return PlainFileProblem::kOther;
  }
}

PlainFileOpen OpenPlainFile(const std::string& name, int flags, bool allowDevices) {
  const bool create = (flags & O_CREAT) != 0;
  // O_NONBLOCK keeps the open from waiting on a FIFO before its kind can be checked. The create
  // flags are taken out here so that the second open below can only find an existing file.
  const int base = (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  PlainFileOpen result;
  if (create) {
    const mode_t mode = NewFileMode(DirectoryOf(name));
    // O_EXCL makes success mean that this call made the file; EEXIST alone leads on to opening
    // what is there.
    result.fd = ::open(name.c_str(), base | O_CREAT | O_EXCL, mode);
    if (result.fd >= 0) {
      result.created = true;
      ::fchmod(result.fd, mode);  // the umask takes nothing away from it
    } else if (errno != EEXIST) {
      return Failure(ProblemOfErrno(errno), errno);
    }
  }
  if (result.fd < 0) {
    result.fd = ::open(name.c_str(), base);
    if (result.fd < 0) return Failure(ProblemOfErrno(errno), errno);
  }
  struct stat st {};
  if (::fstat(result.fd, &st) != 0) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(result.fd);
    return Failure(PlainFileProblem::kOther, error);
  }
  if (!AcceptedKind(st, allowDevices)) {
    ::close(result.fd);
    return Failure(PlainFileProblem::kNotPlainFile, 0);
  }
  // Non-blocking mode was needed only for the open; later reads and writes should wait as usual.
  const int status = ::fcntl(result.fd, F_GETFL);
  if (status >= 0) ::fcntl(result.fd, F_SETFL, status & ~O_NONBLOCK);
  return result;
}

std::optional<std::string> ReadPlainFile(const std::string& name) {
  const PlainFileOpen in = OpenPlainFile(name, O_RDONLY);
  if (in.fd < 0) return std::nullopt;
  std::string contents;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(in.fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) contents.append(buffer, static_cast<std::size_t>(n));
  ::close(in.fd);
  // The loop ends with 0 at the end of the file or a negative value on an error, so an empty file
  // gives an empty string and a failed read gives no value.
  if (n < 0) return std::nullopt;
  return contents;
}

PlainFileProblem ReplacePlainFile(const std::string& name, std::string_view contents, int& error) {
  error = 0;
  struct stat st {};
  // lstat looks at the name itself, so a link is seen as a link; a missing file is no error and is
  // simply created.
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return PlainFileProblem::kSymbolicLink;
    if (!S_ISREG(st.st_mode)) return PlainFileProblem::kNotPlainFile;
  } else if (errno != ENOENT) {
    error = errno;
    return ProblemOfErrno(error);
  }
  const std::string directory = DirectoryOf(name);
  // Being in the same directory keeps the rename within one file system. mkostemp puts the chosen
  // letters into this string, which the rename and unlink below rely on.
  std::string temp = name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return ProblemOfErrno(error);
  }
  ::fchmod(fd, NewFileMode(directory));
  // Flushed before the rename, since otherwise a power loss could leave the name on incomplete
  // contents.
  bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
  if (!written) error = errno;
  // A close error counts only if all went well before, so the first error is the one reported.
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temp.c_str(), name.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    const PlainFileProblem problem = ProblemOfErrno(error);
    // A write that returns 0 sets no errno, so a failure could otherwise be reported as kNone.
    return problem == PlainFileProblem::kNone ? PlainFileProblem::kOther : problem;
  }
  return PlainFileProblem::kNone;
}

}  // namespace qm
