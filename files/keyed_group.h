// Grouped writes: the changes one posting makes to several keyed files of a
// company (the customer record, its items, invoice records, G/L entries, the
// next number in the system record) either all reach the files or none does,
// whenever the process is killed.
//
// A program brackets the changes:
//
//   const int files[] = {customers, items, glTransfers, company};  // handles
//   BeginGroup(fs, ".", companyId, files);
//   ... FindKey, ReadRecord, WriteRecord, AddKey, DeleteRecord as usual ...
//   CommitGroup(fs);            // or AbandonGroup(fs): nothing is changed
//
// (Programs use the slot-level form, shared/posting.h.)
//
// How it works:
// 1. BeginGroup takes the write lock of every file of the group, in one
//    order for all processes (by device and inode), so two groups never wait
//    for each other in a circle; the locks are held until the group ends.
//    WriteLock, ReleaseLock and UnlockRecord of those handles do nothing
//    meanwhile. Read what you change after BeginGroup.
// 2. Each change goes into its file's open transaction (searches and reads
//    see it at once) and is also noted: "record at pointer P becomes R",
//    "add K, R at pointer P", "delete the record at P".
// 3. CommitGroup takes the company's group lock and writes the notes into
//    the group log ".keyfile-group.D" + company ID in the log directory (the
//    company file's: the current directory of the programs), with a
//    checksum, and flushes it to the disk: from then on the group is
//    committed (a log cut short by a crash is no group). Each file's
//    transaction also stores the group's number in the file. Then the files
//    are committed one by one, and the log is emptied.
// 4. Killed before the log is whole: SQLite rolls every open transaction
//    back; nothing of the group is in any file. Killed after: the log holds
//    the group. Whoever next opens a file of the company, or takes a read or
//    write lock on one, finds it (in the file's own directory or the current
//    directory), takes the group lock and replays it under each file's write
//    lock: a file that carries the group's number already has its part and
//    is skipped; every other gets the noted changes (adds at the pointers
//    they had) and the number, in one transaction. Then the log is emptied.
//    Replaying twice changes nothing, so a replay killed in turn is simply
//    replayed.
// A posting thus costs its changes, one commit per file and one flush of the
// log to the disk, however many records it changes. The files' commits are
// not flushed on their own (synchronous=NORMAL, as for every change), so a
// power loss, unlike a killed process, may still lose what the last groups
// wrote to some of their files after their logs were emptied.
//
// Files in a group are opened as usual (the open modes hold; the replay opens
// files in mode 66). The log holds the records in the clear, as the files do,
// and is made with the mode of a new data file (files/plain_files.h: 0660
// or 0600, whatever the umask). A whole log that cannot be replayed (it
// names a file of another company, or cannot be read for want of
// permission) stops every open of the company's files with its status until
// someone looks at it: it holds a committed group.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/keyed.h"

namespace qm {

// Begins a group over the open files `handles` (every file the group may
// change; each once, none read-only, none with a write lock of its own held)
// for company `companyId`, whose group log lives in `logDirectory` ("" or "."
// = the current directory). A committed group left by a crash is replayed
// first. 0; 5 when a file stays locked by another user beyond the wait; 113
// bad handle; 128 bad use (a group already begun, a handle twice, a lock
// held); the status of a failed replay.
[[nodiscard]] int BeginGroup(FileServices& fs, std::string_view logDirectory,
                             std::string_view companyId, std::span<const int> handles);

// Commits the group's changes together. 0: all of them are made. Any other
// status: the group has been abandoned and nothing of it is in the files,
// unless a file failed to commit after the log was written (the disk
// filled, 122): then the log keeps the group and the next user of the
// company's files completes it.
[[nodiscard]] int CommitGroup(FileServices& fs);

// Drops every change of the group and releases its locks. Closing one of its
// files does the same.
[[nodiscard]] int AbandonGroup(FileServices& fs);

// True while a group is begun.
bool InGroup(const FileServices& fs);

// Replays a committed group of the company left by a crash, as any open of
// one of its files does (the books check calls it before it reads); 0 when
// there was none or it has been completed.
[[nodiscard]] int SettleGroups(std::string_view logDirectory, std::string_view companyId);

// A view of several files of a company that no group is half in, for a
// reader that reads them one after the other (the books check): taken
// under the group lock, so between two groups' commits, with a group left
// by a crash completed first. Until EndSnapshot the files read as they were
// when the snapshot began and take no changes (5). 0; 128 bad use (a
// snapshot or group begun, a lock held); 5 when a group's commit keeps the
// group lock beyond the wait.
[[nodiscard]] int BeginSnapshot(FileServices& fs, std::string_view logDirectory,
                                std::string_view companyId, std::span<const int> handles);
[[nodiscard]] int EndSnapshot(FileServices& fs);

// The group log's name for a company: logDirectory/.keyfile-group.D + ID.
std::string GroupLogName(std::string_view logDirectory, std::string_view companyId);

}  // namespace qm
