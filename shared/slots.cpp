#include "shared/slots.h"

#include "shared/messages.h"

namespace qm {

namespace {

FileSlot& SlotOf(Program& p, int slot) {
  return p.files.slot(static_cast<std::size_t>(slot));
}

// A key filled with blanks to the full key length. A longer key is passed on
// as it is, so that the keyed file services refuse it rather than work on a
// shortened key that may belong to another record.
std::string Padded(std::string key) {
  if (key.size() < static_cast<std::size_t>(kMaxKeyLength)) key.resize(kMaxKeyLength, ' ');
  return key;
}

bool Made(int st) {
  return st == 0 || st == status::kFileFull;
}

// Searches and changes are bracketed by the file's lock calls unless the slot
// already holds a write lock for an update in progress. A change is kept only
// when the release commits it, so a release that fails is the call's status.
template <class Operation>
int Locked(Program& p, FileSlot& s, bool write, Operation&& operation) {
  if (s.LockHeld) return operation();
  const int lock =
      write ? WriteLock(p.fileServices, s.FileHandle) : ReadLock(p.fileServices, s.FileHandle);
  if (lock != 0) return lock;
  const int st = operation();
  const int released = ReleaseLock(p.fileServices, s.FileHandle);
  return Made(st) && released != 0 ? released : st;
}

int Leave(Program& p, int st) {
  p.FileStatus = st;
  return st;
}

}  // namespace

void DefineFile(Program& p, int slot, std::string name, std::string description,
                int openModeIndex) {
  FileSlot& s = SlotOf(p, slot);
  s = FileSlot{};
  s.FileName = std::move(name);
  s.FileDescription = std::move(description);
  s.FileOpenMode = p.OpenMode(static_cast<std::size_t>(openModeIndex));
  if (slot < kSlots) SlotOf(p, slot + 1).FileName.clear();
}

int OpenAllStatus(Program& p) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    FileSlot& s = SlotOf(p, slot);
    if (s.FileName.empty()) break;
    if (s.FileHandle != 0) continue;
    const int st = OpenFile(p.fileServices, s.FileName, s.FileOpenMode, s.FileHandle);
    if (st != 0) {
      s.FileHandle = 0;
      p.files.FailedSlot = slot;
      return Leave(p, st);
    }
  }
  return Leave(p, 0);
}

bool IsFileProblem(int st) {
  return st == status::kNoPermission || st == status::kNotPlainFile || st == status::kDiskFull;
}

void ShowFileProblem(Program& p, int slot) {
  const FileSlot& s = SlotOf(p, slot);
  const std::string_view what = [&]() -> std::string_view {
    if (p.FileStatus == status::kDiskFull) return "- THE DISK IS FULL";
    switch (WhyNotOpened(s.FileName, s.FileOpenMode)) {
      case OpenProblem::kSymbolicLink:
        return "IS A SYMBOLIC LINK";
      case OpenProblem::kNotPlainFile:
        return "IS NOT A PLAIN FILE";
      case OpenProblem::kCannotRead:
        return "- NO PERMISSION TO READ IT";
      case OpenProblem::kCannotWrite:
        return "- NO PERMISSION TO WRITE IT";
      case OpenProblem::kDirectoryNotWritable:
        return "- NO PERMISSION TO WRITE IN ITS DIRECTORY";
      case OpenProblem::kLockFileNotUsable:
        return "- NO PERMISSION TO USE .keyfile-locks BESIDE IT";
      case OpenProblem::kLockFileNotPlainFile:
        return "- .keyfile-locks BESIDE IT IS NOT A PLAIN FILE";
      case OpenProblem::kUnknown:
        break;
    }
    return "- NO PERMISSION";
  }();
  // The box holds 69 characters a line; a long path keeps its end.
  constexpr std::size_t kWidth = 69;
  std::string name = s.FileName;
  const std::size_t room = kWidth > what.size() + 1 ? kWidth - what.size() - 1 : 0;
  if (name.size() > room) name = "..." + name.substr(name.size() - room + 3);
  ShowMessage3(p, s.FileDescription + " CANNOT BE USED:", name + " " + std::string(what),
               p.common.PressEnterText);
}

void OpenAll(Program& p) {
  const int st = OpenAllStatus(p);
  if (st == 0) return;
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
  } else if (IsFileProblem(st)) {
    ShowFileProblem(p, p.files.FailedSlot);
  } else {
    ShowMessage(p, SlotOf(p, p.files.FailedSlot).FileDescription + " NOT FOUND OR EMPTY");
  }
  EndProgram(p);
}

void CheckFile(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  std::string block;
  const int st = FileInfo(p.fileServices, s.FileHandle, block);
  p.FileStatus = st;
  if (st > 0 && st != status::kFileEmpty) {
    ShowMessage(p, "ERROR IN " + s.FileDescription);
    EndProgram(p);
  }
  s.RecText.assign(255, ' ');
  s.FileFull = InfoRecordsInUse(block) + kFullReserve > InfoCapacity(block) ? -1 : 0;
}

int FindKey(Program& p, int slot, int mode) {
  FileSlot& s = SlotOf(p, slot);
  p.files.KeyLen = static_cast<int>(s.KeyText.size());
  std::string key = Padded(s.KeyText);
  const int st = Locked(p, s, false, [&] {
    return FindKey(p.fileServices, s.FileHandle, mode, s.KeyNo, key, s.RecPtr);
  });
  if (st == 0 || st == status::kKeyNotFound) s.KeyText = key;
  s.KeyText.resize(static_cast<std::size_t>(p.files.KeyLen), ' ');
  return Leave(p, st);
}

int ReadRecord(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  std::string record;
  const int st = ReadRecord(p.fileServices, s.FileHandle, s.RecPtr, record);
  s.RecText = st == 0 ? record : std::string(252, ' ');
  return Leave(p, st);
}

int WriteRecord(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  return Leave(p, WriteRecord(p.fileServices, s.FileHandle, s.RecPtr, s.RecText));
}

namespace {

// An add through the keyed file services' call `add` (AddKey or
// AddUniqueKey): 121 sets FileFull and becomes 0.
template <class Add>
int AddThrough(Program& p, int slot, Add&& add) {
  FileSlot& s = SlotOf(p, slot);
  const std::string key = Padded(s.KeyText);
  int st = Locked(p, s, true, [&] {
    return add(p.fileServices, s.FileHandle, s.KeyNo, key, s.RecPtr, s.RecText);
  });
  if (st == status::kFileFull) {
    s.FileFull = -1;
    st = 0;
  }
  return Leave(p, st);
}

}  // namespace

int AddKey(Program& p, int slot) {
  return AddThrough(p, slot, [](auto&&... args) { return AddKey(args...); });
}

int AddUniqueKey(Program& p, int slot) {
  return AddThrough(p, slot, [](auto&&... args) { return AddUniqueKey(args...); });
}

int DeleteRecord(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  const std::string key = Padded(s.KeyText);
  const int st = Locked(p, s, true, [&] {
    return DeleteRecord(p.fileServices, s.FileHandle, s.KeyNo, key, s.RecPtr);
  });
  return Leave(p, st);
}

int UnlockRecord(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  const bool held = s.LockHeld;
  s.LockHeld = false;
  if (s.FileHandle == 0) return Leave(p, 0);
  const int st = Leave(p, UnlockRecord(p.fileServices, s.FileHandle));
  // The changes made under an update lock are committed here; when that
  // fails they are lost, which is a failed write, not a refused unlock.
  if (held && st != 0) ErrorHandler(p);
  return st;
}

int ReadRelative(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  std::string block;
  const int st = ReadRelative(p.fileServices, s.FileHandle, s.RecNo, block);
  s.RecText = block;
  s.RecText.resize(kBlockSize, ' ');
  return Leave(p, st);
}

int WriteRelative(Program& p, int slot) {
  FileSlot& s = SlotOf(p, slot);
  s.RecText.resize(kBlockSize, ' ');
  return Leave(p, WriteRelative(p.fileServices, s.FileHandle, s.RecNo, s.RecText));
}

void CloseAll(Program& p) {
  // Releases without the error trap: CloseAll runs while a program ends.
  for (int slot = 1; slot <= kSlots; ++slot) {
    FileSlot& s = SlotOf(p, slot);
    if (s.FileName.empty() || s.FileHandle == 0) break;
    s.LockHeld = false;
    static_cast<void>(UnlockRecord(p.fileServices, s.FileHandle));
  }
  static_cast<void>(CloseAllFiles(p.fileServices));
  for (FileSlot& s : p.files.slot) {
    s.FileHandle = 0;
    s.LockHeld = false;
  }
}

void FailHeld(Program& p, int slot) {
  const int failed = p.FileStatus;
  SlotOf(p, slot).LockHeld = false;
  static_cast<void>(UnlockRecord(p.fileServices, SlotOf(p, slot).FileHandle));
  p.FileStatus = failed;
  ErrorHandler(p);
}

void FileOpenFailure(Program& p, int slot) {
  ShowMessage3(p, SlotOf(p, slot).FileDescription + p.common.OpenFailureSuffix,
               p.common.OpenFailureText2, p.common.PressEnterText);
}

RereadResult RereadForUpdate(Program& p, int slot, std::string_view copyAsRead) {
  FileSlot& s = SlotOf(p, slot);
  // The write lock is held from the search to the write, so nobody can change
  // the record between the comparison and the rewrite.
  if (WriteLock(p.fileServices, s.FileHandle) != 0) {
    ShowMessage(p, "RECORD IN USE BY ANOTHER PROCEDURE");
    return RereadResult::kInUse;
  }
  s.LockHeld = true;
  auto drop = [&](std::string_view message, RereadResult result) {
    UnlockRecord(p, slot);
    ShowMessage(p, message);
    return result;
  };
  const int st = FindKey(p, slot, findmode::kExact);
  if (st > status::kKeyNotFound) FailHeld(p, slot);
  if (st == status::kKeyNotFound)
    return drop("RECORD HAS BEEN DELETED SINCE TRANSACTION BEGAN", RereadResult::kDeleted);
  if (st != 0) return drop("RECORD IN USE BY ANOTHER PROCEDURE", RereadResult::kInUse);
  if (ReadRecord(p, slot) != 0) FailHeld(p, slot);
  if (s.RecText != copyAsRead) return drop(p.common.RecordChangedText, RereadResult::kChanged);
  return RereadResult::kUnchanged;
}

}  // namespace qm
