/*
 * Turns errno values into status codes, and repeats pwrite until the whole buffer is on its way or
 * a call fails.
 */
#include "files/keyed_io.h"

#include <unistd.h>

#include <cerrno>

#include "shared/status.h"

namespace qm::keyed {

int StatusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return status::kNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return status::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return status::kInUse;
    default:
      return status::kDamaged;
  }
}

int WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Nothing was taken and errno is not set, so going on could loop forever.
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    // After a short write, buffer and offset move on together.
    at += n;
  }
  return 0;
}

}  // namespace qm::keyed
