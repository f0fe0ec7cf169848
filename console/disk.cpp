// Disk services on POSIX. A keyed file may have "-wal" and "-shm" companions
// beside it; they belong to the file and go wherever it goes. A companion left
// under a target name by an earlier crash would be taken for the target's own
// and replayed into it, so it is removed before anything lands on that name.
#include "console/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "files/plain_files.h"
#include "shared/status.h"

namespace qm {
namespace {

using status::kDiskFull;
using status::kDone;
using status::kNotFound;
using status::kPathNotFound;
constexpr int kAccessDenied = status::kInUse;

constexpr std::array<std::string_view, 2> kCompanions = {"-wal", "-shm"};

int StatusOfErrno(int err) {
  switch (err) {
    case ENOENT:
      return kNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kAccessDenied;
  }
}

bool IsRegularFile(const std::string& name) {
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

void RemoveCompanions(const std::string& name) {
  for (auto suffix : kCompanions) ::unlink((name + std::string(suffix)).c_str());
}

int StatusOfProblem(const PlainFileOpen& opened) {
  switch (opened.problem) {
    case PlainFileProblem::kSymbolicLink:
    case PlainFileProblem::kNotPlainFile:
      return kAccessDenied;
    default:
      return StatusOfErrno(opened.error);
  }
}

// Copies one file's bytes through a temporary beside the target, so a failed
// copy never leaves a half-written target behind. Neither the source nor the
// temporary is opened through a link (another user may have planted one),
// and the copy gets the mode of a new data file of its directory.
int CopyBytes(const std::string& from, const std::string& to) {
  const PlainFileOpen source = OpenPlainFile(from, O_RDONLY);
  if (source.fd < 0) return StatusOfProblem(source);
  const int in = source.fd;
  const std::string temp = to + ".$cp";
  ::unlink(temp.c_str());
  const mode_t mode = NewFileMode(DirectoryOf(to));
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out >= 0) ::fchmod(out, mode);
  if (out < 0) {
    const int status = StatusOfErrno(errno);
    ::close(in);
    return status == kNotFound ? kPathNotFound : status;
  }
  int status = kDone;
  std::array<char, 65536> buf;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      status = StatusOfErrno(errno);
      break;
    }
    for (ssize_t done = 0; done < n && status == kDone;) {
      const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        status = StatusOfErrno(errno);
      else
        done += w;
    }
    if (status != kDone) break;
  }
  if (status == kDone && ::fsync(out) != 0) status = StatusOfErrno(errno);
  if (::close(out) != 0 && status == kDone) status = StatusOfErrno(errno);
  ::close(in);
  if (status == kDone && ::rename(temp.c_str(), to.c_str()) != 0) status = StatusOfErrno(errno);
  if (status != kDone) ::unlink(temp.c_str());
  return status;
}

bool HasCompanions(const std::string& name) {
  for (auto suffix : kCompanions)
    if (Exists(name + std::string(suffix))) return true;
  return false;
}

// The directory entry of a rename or link must reach the disk too, or a
// power loss could bring the old name back.
void SyncDirectoryOf(const std::string& name) {
  const auto slash = name.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int FileExists(const std::string& name) {
  return IsRegularFile(name) ? kDone : kNotFound;
}

int DeleteDiskFile(const std::string& name) {
  if (!IsRegularFile(name)) return kNotFound;
  if (::unlink(name.c_str()) != 0) return StatusOfErrno(errno);
  RemoveCompanions(name);
  return kDone;
}

// Never replaces an existing file: the caller deletes it first when that is
// what it means.
int RenameDiskFile(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return kNotFound;
  if (to.empty() || Exists(to)) return kAccessDenied;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int status = StatusOfErrno(errno);
    return status == kNotFound ? kPathNotFound : status;
  }
  RemoveCompanions(to);
  for (auto suffix : kCompanions) {
    const std::string companion = from + std::string(suffix);
    if (Exists(companion)) ::rename(companion.c_str(), (to + std::string(suffix)).c_str());
  }
  return kDone;
}

int CopyDiskFile(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return kNotFound;
  if (to.empty()) return kPathNotFound;
  if (const int status = CopyBytes(from, to); status != kDone) return status;
  RemoveCompanions(to);
  for (auto suffix : kCompanions) {
    const std::string companion = from + std::string(suffix);
    if (!Exists(companion)) continue;
    if (const int status = CopyBytes(companion, to + std::string(suffix)); status != kDone)
      return status;
  }
  return kDone;
}

int LinkDiskFile(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return kNotFound;
  if (to.empty() || Exists(to)) return kAccessDenied;
  if (HasCompanions(from)) return kAccessDenied;
  if (::link(from.c_str(), to.c_str()) == 0) {
    RemoveCompanions(to);
    SyncDirectoryOf(to);
    return kDone;
  }
  const int err = errno;
  if (err != EXDEV && err != EPERM && err != EMLINK && err != ENOTSUP) {
    const int status = StatusOfErrno(err);
    return status == kNotFound ? kPathNotFound : status;
  }
  return CopyDiskFile(from, to);
}

int ReplaceDiskFile(const std::string& from, const std::string& to) {
  if (!IsRegularFile(from)) return kNotFound;
  if (to.empty()) return kPathNotFound;
  if (HasCompanions(from) || HasCompanions(to)) return kAccessDenied;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int status = StatusOfErrno(errno);
    return status == kNotFound ? kPathNotFound : status;
  }
  SyncDirectoryOf(to);
  return kDone;
}

int CheckDirectory(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return kNotFound;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? kPathNotFound : kNotFound;
  if (!S_ISDIR(st.st_mode)) return kNotFound;
  if (::access(path.c_str(), X_OK) != 0) return kNotFound;
  return kDone;
}

// Creates the directory and any missing parents.
int MakeDirectory(const std::string& path) {
  if (path.empty()) return kPathNotFound;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return StatusOfErrno(errno);
    } else if (!S_ISDIR(st.st_mode)) {
      return kAccessDenied;
    }
    if (slash == std::string::npos || slash + 1 >= path.size()) break;
  }
  return kDone;
}

int GetCurrentDirectory(std::string& path) {
  std::array<char, 4096> buf{};
  if (::getcwd(buf.data(), buf.size()) == nullptr) return StatusOfErrno(errno);
  path = buf.data();
  if (path.empty() || path.back() != '/') path += '/';
  return kDone;
}

int ChangeDirectory(const std::string& path) {
  if (path.empty()) return kPathNotFound;
  if (::chdir(path.c_str()) != 0) return errno == ENOENT ? kPathNotFound : StatusOfErrno(errno);
  return kDone;
}

int CreateDiskFile(const std::string& name) {
  if (name.empty()) return kPathNotFound;
  const PlainFileOpen opened = OpenPlainFile(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (opened.fd < 0) {
    const int status = StatusOfProblem(opened);
    return status == kNotFound ? kPathNotFound : status;
  }
  ::close(opened.fd);
  RemoveCompanions(name);
  return kDone;
}

// POSIX has no drive letters: every drive is the file system of the current
// directory.
int DiskFreeSpace(int /*drive*/, std::int64_t& clusters, std::int64_t& bytesPerCluster) {
  struct statvfs fs {};
  if (::statvfs(".", &fs) != 0) return StatusOfErrno(errno);
  clusters = static_cast<std::int64_t>(fs.f_bavail);
  bytesPerCluster = static_cast<std::int64_t>(fs.f_frsize);
  return kDone;
}

}  // namespace qm
