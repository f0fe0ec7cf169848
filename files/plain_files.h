// Files in a shared data directory. Every user of the directory may write in
// it, so what stands under a data file's name may be a FIFO (an ordinary open
// would wait for a writer for ever), a device, a directory, or a symbolic link
// planted to turn the next user's writes onto another file. These helpers
// open only plain files and never through a link, and they create files
// without any access for the world:
//
//   0660 when the directory is group-writable (a group of users shares the
//        data; give the directory the set-group-ID bit so that new files
//        keep its group),
//   0600 otherwise,
//
// whatever the umask. Links in the directories on the way to a file are
// followed; only the file's own name is never a link.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class PlainFileProblem {
  kNone,
  kMissing,       // no such file (or no such directory)
  kSymbolicLink,  // a symbolic link stands under the name
  kNotPlainFile,  // a FIFO, socket, directory or (unless allowed) a device
  kNoPermission,  // the file or its directory may not be used so
  kNoRoom,        // the disk or the quota is full
  kOther,
};

struct PlainFileOpen {
  int fd = -1;  // -1 when the open failed
  PlainFileProblem problem = PlainFileProblem::kNone;
  int error = 0;         // errno of the failure, 0 for a refused kind of file
  bool created = false;  // O_CREAT made a new file
};

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// The mode of a new file in the directory (see above).
mode_t NewFileMode(const std::string& directory);

// Opens name with the open flags given (O_RDONLY, O_WRONLY | O_APPEND, ...,
// with O_CREAT to create a missing file with NewFileMode of its directory).
// The open never blocks and never follows a link at name; anything but a
// regular file is refused, except a character device when allowDevices (a
// printer port). The descriptor is blocking and close-on-exec.
PlainFileOpen OpenPlainFile(const std::string& name, int flags, bool allowDevices = false);

// The whole contents of a plain file opened as OpenPlainFile opens it
// (never a FIFO, never through a link); nullopt when it cannot be opened or
// read.
std::optional<std::string> ReadPlainFile(const std::string& name);

// Replaces the file's contents by writing a new file beside it and renaming
// it into place, so that a reader never sees half a file and a link planted
// under the name is replaced, never written through. A symbolic link or a
// special file standing there is refused and left alone. error receives the
// errno of a failure.
PlainFileProblem ReplacePlainFile(const std::string& name, std::string_view contents, int& error);

// The problem an errno stands for.
PlainFileProblem ProblemOfErrno(int error);

}  // namespace qm
