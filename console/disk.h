// Disk services of the console: the calls the installation and the data-file
// utility make on whole files and directories. Every call returns a status;
// 0 = done. A keyed file's companions (its "-wal" and "-shm" files, present
// only while it is open or after a crash) move, copy and vanish with it.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

int FileExists(const std::string& name);  // 0 = the file exists, 2 = not found
int DeleteDiskFile(const std::string& name);
int RenameDiskFile(const std::string& from, const std::string& to);
int CopyDiskFile(const std::string& from, const std::string& to);
// A second name for the file (a hard link, or a copy where the file system
// has none); `to` must not exist. Refused with 5 while the file has
// companions: it is open, or was left so by a crash, and its name alone would
// not be all of it.
int LinkDiskFile(const std::string& from, const std::string& to);
// Puts the file `from` under the name `to` in one step, replacing the file
// there: whoever looks at `to` finds either the old file or the new one,
// even across a crash. Refused with 5 while either has companions (the caller
// has closed both and keeps other users away, see files/keyed_claim.h).
int ReplaceDiskFile(const std::string& from, const std::string& to);
// 0 = the directory exists; 2 = an unusable path (a file in the way, an
// empty or malformed name, no permission); 3 = not found.
int CheckDirectory(const std::string& path);
int MakeDirectory(const std::string& path);
// The current directory, ending in "/".
int GetCurrentDirectory(std::string& path);
int ChangeDirectory(const std::string& path);
// Creates an empty file (truncating one that exists) with the mode of a new
// data file; a link or a special file under the name is refused (5).
int CreateDiskFile(const std::string& name);
// Free bytes of the file system that holds the current directory (drive 0)
// = clusters * bytesPerCluster.
int DiskFreeSpace(int drive, std::int64_t& clusters, std::int64_t& bytesPerCluster);

}  // namespace qm
