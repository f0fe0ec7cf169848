// The system calls of the keyed files on files of their own (the group log,
// the fixed-length record files): a failure's errno as a status, and a write
// of every byte of a buffer.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace qm::keyed {

// No such file or directory: not found; no space, no quota or a file too
// large: disk full; no access or a read-only file system: in use; anything
// else: damaged.
int StatusOfErrno(int error);

// Writes every byte of the buffer at the offset: 0, or the errno of the
// write that failed (ENOSPC for one that took nothing).
int WriteAllAt(int fd, std::string_view bytes, off_t at);

}  // namespace qm::keyed
