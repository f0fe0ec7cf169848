// The file slot routines: a program describes its files in slots 1-9, opens
// them in one call, and from then on addresses a file by its slot. Each
// routine leaves FileStatus; the caller tests it.
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

// Slot `slot` = name, description, open mode index (1-4); the next slot's name
// is emptied, ending the list.
void DefineFile(Program& p, int slot, std::string name, std::string description, int openModeIndex);
// Opens slots 1, 2, ... up to the first empty name. Status 5: FileInUseText
// and EndProgram; 129, 130 or 122 (the permissions, the kind of file, no
// room on the disk): the message of ShowFileProblem and EndProgram; any other
// failure: description + " NOT FOUND OR EMPTY" and EndProgram.
void OpenAll(Program& p);
// True for the open statuses ShowFileProblem explains.
bool IsFileProblem(int status);
// The message for a slot's file the open refused with 129, 130 or 122: the
// file's description and name, and what is wrong (a link or special file in
// its place, no permission to read or write it or to write in its directory,
// the disk full).
void ShowFileProblem(Program& p, int slot);
// Like OpenAll but returns the status instead of ending the program (the menu
// decides itself).
int OpenAllStatus(Program& p);
// FileInfo: "ERROR IN " + description and EndProgram when it fails (103 is
// fine); sets FileFull and blanks the record buffer.
void CheckFile(Program& p, int slot);
// The key is padded with blanks to 26 for the search and cut back to its
// previous length afterwards.
int FindKey(Program& p, int slot, int mode);
int ReadRecord(Program& p, int slot);
int WriteRecord(Program& p, int slot);
int AddKey(Program& p, int slot);  // 121 sets FileFull and becomes 0
// AddKey for a file whose keys are unique: the look-up and the add under one
// write lock. 111 (status::kKeyExists) when the key is on file, which the
// caller tests; nothing is added then.
[[nodiscard]] int AddUniqueKey(Program& p, int slot);
int DeleteRecord(Program& p, int slot);
// Releases a record held for update. Changes made under RereadForUpdate are
// committed here; when that fails they are lost and the error trap is taken.
int UnlockRecord(Program& p, int slot);
int ReadRelative(Program& p, int slot);
int WriteRelative(Program& p, int slot);
void CloseAll(Program& p);

// The error trap for a status that failed while the slot held a record for
// update: the lock is given up first, and the status that failed (not the
// release's) is the one shown.
[[noreturn]] void FailHeld(Program& p, int slot);

// The shared three-line message for a file that is full or cannot be used:
// description + OpenFailureSuffix, OpenFailureText2, PressEnterText.
void FileOpenFailure(Program& p, int slot);

// Update protocol of maintenance programs: under a write lock, search the key
// (the slot's KeyText) again, re-read and compare with the copy the user saw.
// kUnchanged: the record is in RecText and the lock is still held: change the
// fields, WriteRecord, then UnlockRecord. Otherwise the lock is released, the
// message has been shown and the change must be dropped.
enum class RereadResult { kUnchanged, kDeleted, kInUse, kChanged };
RereadResult RereadForUpdate(Program& p, int slot, std::string_view copyAsRead);

}  // namespace qm
