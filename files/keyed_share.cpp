#include "files/keyed_share.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "files/keyed.h"
#include "files/plain_files.h"

namespace qm::keyed {

namespace {

// Bytes of one file's group in the lock file.
enum Byte : off_t { kGuard = 0, kReads = 1, kWrites = 2, kDeniesRead = 3, kDeniesWrite = 4 };
constexpr off_t kGroupSize = 8;
constexpr auto kGuardWait = std::chrono::seconds(2);

struct Declaration {
  bool reads = true;
  bool writes = false;
  bool deniesRead = false;
  bool deniesWrite = false;
};

Declaration DeclarationOf(int openMode) {
  Declaration d;
  d.writes = openMode != openmode::kReadOnly;
  d.deniesRead = openMode == openmode::kExclusive;
  d.deniesWrite = openMode == openmode::kExclusive || openMode == openmode::kDenyWrite;
  return d;
}

// The start of the file's group: a mix of device and inode, kept well inside
// the range of offsets.
off_t GroupOf(const struct stat& st) {
  std::uint64_t x = static_cast<std::uint64_t>(st.st_dev) * 0x9E3779B97F4A7C15ULL ^
                    static_cast<std::uint64_t>(st.st_ino);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  return static_cast<off_t>(x >> 12) * kGroupSize;
}

int Lock(int fd, int command, short type, off_t at) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  fl.l_pid = 0;
  return fcntl(fd, command, &fl);
}

// True when another open holds a declaration on the byte.
bool HeldByOthers(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  fl.l_pid = 0;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

// The guard byte serialises checking and declaring, so that two opens at the
// same moment cannot both pass the check.
bool TakeGuard(int fd, off_t group) {
  const auto until = std::chrono::steady_clock::now() + kGuardWait;
  while (Lock(fd, F_OFD_SETLK, F_WRLCK, group + kGuard) != 0) {
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
        std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Conflicts(int fd, off_t group, const Declaration& d) {
  return (d.reads && HeldByOthers(fd, group + kDeniesRead)) ||
         (d.writes && HeldByOthers(fd, group + kDeniesWrite)) ||
         (d.deniesRead && HeldByOthers(fd, group + kReads)) ||
         (d.deniesWrite && HeldByOthers(fd, group + kWrites));
}

bool Declare(int fd, off_t group, const Declaration& d) {
  const std::pair<bool, off_t> parts[] = {{d.reads, kReads},
                                          {d.writes, kWrites},
                                          {d.deniesRead, kDeniesRead},
                                          {d.deniesWrite, kDeniesWrite}};
  for (const auto& [wanted, byte] : parts) {
    if (wanted && Lock(fd, F_OFD_SETLK, F_RDLCK, group + byte) != 0) return false;
  }
  return true;
}

// The lock file holds no data, but whoever may open it may hold its bytes
// and so refuse every other open: it gets the mode of the directory's data
// files, which every user of the directory can use and the world cannot. A
// lock file of ours left with world access from before loses it.
int OpenLockFile(const std::string& path) {
  const mode_t mode = NewFileMode(DirectoryOf(path));
  const int created = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (created >= 0) {
    fchmod(created, mode);
    return created;
  }
  if (errno != EEXIST) return -1;
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  if (fd >= 0 && st.st_uid == geteuid() && (st.st_mode & S_IRWXO) != 0)
    fchmod(fd, st.st_mode & 07770);
  return fd;
}

}  // namespace

std::string LockFileOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".keyfile-locks";
  return name.substr(0, slash + 1) + ".keyfile-locks";
}

int OpenLockFileBeside(const std::string& name) {
  return OpenLockFile(LockFileOf(name));
}

ShareLock::~ShareLock() {
  if (fd >= 0) close(fd);
}

int TakeShare(ShareLock& lock, const std::string& name, int openMode) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return status::kNotFound;
  const int fd = OpenLockFile(LockFileOf(name));
  if (fd < 0) {
    // On read-only media nobody can change the file, so there is nothing to
    // keep apart. Anywhere else an open that cannot declare its mode would go
    // unseen by the others' modes, so it is refused.
    if (errno == EROFS) return status::kDone;
    if (errno == EACCES || errno == EPERM) return status::kNoPermission;
    // A FIFO, a directory or a link where the lock file should be.
    if (errno == EINVAL || errno == ELOOP || errno == EISDIR) return status::kNotPlainFile;
    return status::kInUse;
  }
  lock.fd = fd;
  const off_t group = GroupOf(st);
  if (!TakeGuard(fd, group)) return status::kInUse;
  const Declaration d = DeclarationOf(openMode);
  const bool refused = Conflicts(fd, group, d) || !Declare(fd, group, d);
  Lock(fd, F_OFD_SETLK, F_UNLCK, group + kGuard);
  return refused ? status::kInUse : status::kDone;
}

}  // namespace qm::keyed
