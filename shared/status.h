// Every status and error number of the system in one place.
//
// A status is what a call leaves for its caller to test: the keyed file
// services' statuses (0 done, 5 in use, 101-130), and the statuses of the
// record codecs, which use the same numbers. An error number is what the
// error handler shows in the SYSTEM ERROR box for a run-time error; a status
// the caller does not expect is shown there as it stands.
#pragma once

namespace qm {

namespace status {
constexpr int kDone = 0;
constexpr int kNotFound = 2;      // no such file, not a keyed file, an unusable path
constexpr int kPathNotFound = 3;  // no such directory
constexpr int kInUse = 5;         // refused by another user's open mode or lock; access denied
constexpr int kOverflow = 6;      // a value does not fit its field or stored form
constexpr int kNoPrevKey = 101;
constexpr int kNoNextKey = 102;
constexpr int kFileEmpty = 103;
constexpr int kKeyNotFound = 105;
constexpr int kFileExists = 111;  // CreateFile: the file exists
constexpr int kKeyExists = 111;   // AddUniqueKey: the key is already on file
constexpr int kBadHandle = 113;
constexpr int kNoRecord = 115;
constexpr int kFileFull = 121;     // after an add: the file is now (nearly) full
constexpr int kDiskFull = 122;     // the disk had no room for the change
constexpr int kEndOfFile = 126;    // relative read past the last block
constexpr int kDamaged = 127;      // the file is damaged; nothing was changed
constexpr int kBadArgument = 128;  // key or record too long, bad mode, unreadable value
// OpenFile: the file, its directory or the directory's lock file lacks the
// permission the open mode needs (WhyNotOpened tells which).
constexpr int kNoPermission = 129;
// OpenFile: a symbolic link, a FIFO, a device or a directory stands where the
// keyed file should be; it is not opened (a FIFO would block the open, a link
// could lead the writes anywhere).
constexpr int kNotPlainFile = 130;
// The key-file create of the job-cost files: the disk has no room for the new
// key file. Its own call, so it shares the number of kNotPlainFile.
constexpr int kNoRoomForKeyFile = 130;
}  // namespace status

// Run-time error numbers, as the error handler shows them.
namespace error {
constexpr int kOverflow = status::kOverflow;  // a number too large for its stored form
constexpr int kInternal = 51;                 // an unexpected failure inside the program
constexpr int kPrinter = 72;                  // the printer failed: the quiet end of the trap
}  // namespace error

// A trapped run-time error, carried to the program runner, which hands it to
// the error handler.
struct RunTimeError {
  int number;
};

}  // namespace qm
