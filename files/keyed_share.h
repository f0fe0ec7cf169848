// Open modes between users: every open of a keyed file declares its access
// (read, or read and write) and what it denies others (everything, writing,
// or nothing), as the operating system's sharing modes did. An open that
// conflicts with one already there is refused with status 5.
//
// The declarations are open file description locks on one byte each in the
// directory's lock file ".keyfile-locks", at offsets derived from the keyed
// file's device and inode (a rename keeps them). They belong to the open and
// vanish when it is closed or its process dies. The keyed file itself is
// never locked this way: SQLite's own locks live there.
#pragma once

#include <string>

namespace qm::keyed {

struct ShareLock {
  int fd = -1;  // the lock file, opened for this open alone
  ShareLock() = default;
  ShareLock(const ShareLock&) = delete;
  ShareLock& operator=(const ShareLock&) = delete;
  ~ShareLock();
};

// 0, or status 5 when another open's declaration conflicts or the lock file
// cannot be opened (no room, no file descriptors), 129 when the permissions
// keep the lock file from being made or opened, 130 when a FIFO, a directory
// or a link stands in its place. On read-only media, where nobody can change
// the file, modes are not enforced.
int TakeShare(ShareLock& lock, const std::string& name, int openMode);

// The lock file of the keyed file's directory.
std::string LockFileOf(const std::string& name);
// The lock file of the directory that holds `name`, opened (and made when
// missing) for locks of the caller's own; -1 with errno set when it cannot be.
int OpenLockFileBeside(const std::string& name);

}  // namespace qm::keyed
