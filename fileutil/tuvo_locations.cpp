// Option L, change file locations: a module's data files are copied to
// another directory, which the system record then names; Accounts
// Receivable and Invoicing share one directory and move together.
//
// Every file is copied before the system record changes and before any
// source file is deleted, and the sources are claimed meanwhile: a move
// stopped half-way leaves every file where the system record points.
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "console/disk.h"
#include "files/data_files.h"
#include "files/keyed.h"
#include "fileutil/tuvo_screens.h"
#include "fileutil/tuvo_state.h"
#include "shared/install.h"
#include "shared/messages.h"

namespace qm::tuvo {

namespace {

struct Move {
  std::string from, to;
  std::string description;
  bool optional = false;  // moved only when it exists
};

std::vector<Move> MovesOf(const Tuvo& t, const Module& m, std::string_view to) {
  const std::string& id = t.p.common.CompanyId;
  const std::string_view from = t.m.path;
  std::vector<Move> moves;
  for (const DataFile* f : FilesFor(m.letter, Option::kLocations)) {
    moves.push_back({NameIn(t, *f, from), NameIn(t, *f, to), std::string(f->description),
                     IsTransferFile(m, *f)});
    for (int k = 1; k <= f->keyFiles; ++k) {
      moves.push_back({KeyFileNameOf(*f, from, t.m.generation, id, k),
                       KeyFileNameOf(*f, to, t.m.generation, id, k),
                       "KEY FILE " + std::to_string(k) + " FOR " + std::string(f->description)});
    }
  }
  if (m.letter == 'J') {
    for (const TransferFile& x : kJobCostTransferFiles) {
      const std::string name = std::string(x.base) + ".D" + id;
      moves.push_back(
          {std::string(from) + name, std::string(to) + name, std::string(x.description), true});
    }
  }
  return moves;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.empty() ? "." : a.c_str(), &sa) == 0 &&
         ::stat(b.empty() ? "." : b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The new directory, checked and created when the user wants it; false: ESC.
bool AskNewPath(Tuvo& t, std::string& path) {
  Program& p = t.p;
  for (;;) {
    std::string typed(kDataPathWidth, ' ');
    InputText(p, kNewPathPrompt, typed, static_cast<int>(kDataPathWidth));
    if (Escaped(p)) return false;
    path = DataPathPrefix(typed);
    if (!DataDirectoryReady(p, path, kCreatePathQuestion)) continue;
    if (SameDirectory(t.m.path, path)) {
      Tell(p, "NEW SUBDIRECTORY PATH CANNOT BE THE SAME AS THE CURRENT", "SUBDIRECTORY PATH");
      continue;
    }
    std::string shown = path;
    RunScreen(p, kNewPathShown, {shown});
    return true;
  }
}

// Files of the module already in the new directory are deleted only when the
// user says so, asked once. False: back to the ACCEPT question.
bool ClearNewDirectory(Tuvo& t, const std::vector<Move>& moves, const std::string& path) {
  Program& p = t.p;
  bool asked = false;
  for (const Move& move : moves) {
    if (FileExists(move.to) != 0) continue;
    if (!asked &&
        !ConfirmedInBox(
            p, std::string(t.m.module->title) + " FILES ALREADY EXISTS IN NEW SUBDIRECTORY ", path,
            kDeleteThemQuestion))
      return false;
    asked = true;
    FileClaim claim;
    if (ClaimFile(move.to, claim) == status::kInUse || DeleteDiskFile(move.to) != 0) {
      ShowMessage(p, p.common.FileInUseText);
      return false;
    }
  }
  return true;
}

// Accounts Receivable and Invoicing both installed: both move, if the user
// agrees. False: back to the ACCEPT question; otherModule is set when the
// other one follows.
bool BothModulesAgreed(Tuvo& t, const Module*& otherModule) {
  otherModule = nullptr;
  const Module& m = *t.m.module;
  const std::string& header = t.m.header;
  if (!SharesArPath(m) || header.size() < 109 || header[107] == 'N' || header[108] == 'N')
    return true;
  if (!ConfirmedInBox(t.p, "ACCOUNTS RECEIVABLE AND INVOICING FILES MUST BE IN THE SAME",
                      "SUBDIRECTORY.  IF YOU CONTINUE BOTH MODULES WILL BE COPIED.",
                      kContinueQuestion))
    return false;
  otherModule = ModuleByLetter(m.letter == 'R' ? 'S' : 'R');
  return true;
}

struct Batch {
  const Module* module;
  std::vector<Move> moves;
};

// Copies every file of the batches, each claimed until the end of the move;
// false with the message shown (the system record still names the old
// directory, the copies made stay in the new one).
bool CopyAll(Tuvo& t, const std::vector<Batch>& batches,
             std::vector<std::unique_ptr<FileClaim>>& claims) {
  Program& p = t.p;
  for (const Batch& b : batches) {
    for (const Move& move : b.moves) {
      auto claim = std::make_unique<FileClaim>();
      const int claimed = ClaimFile(move.from, *claim);
      if (claimed == status::kNotFound && move.optional) continue;
      if (claimed == status::kInUse) {
        ShowMessage(p, p.common.FileInUseText);
        return false;
      }
      claims.push_back(std::move(claim));
      RunScreen(p, CopyingScript(move.description));
      if (claimed != 0 || CopyDiskFile(move.from, move.to) != 0) {
        Tell(p, move.description + " COPY FAILED.",
             std::string(b.module->title) + " FILES NOT COPIED TO NEW SUBDIRECTORY.");
        return false;
      }
    }
  }
  return true;
}

// Copies, records the new directory, then deletes the sources when asked.
// False: back to the ACCEPT question.
bool MoveFiles(Tuvo& t, const std::vector<Batch>& batches, const std::string& path,
               bool deleteSources) {
  Program& p = t.p;
  std::vector<std::unique_ptr<FileClaim>> claims;
  if (!CopyAll(t, batches, claims)) return false;
  RunScreen(p, kClearCopying);
  if (!UpdateSystemRecord(t, [&](std::string& record) { return StoreDataPath(record, path); }))
    return false;
  if (!deleteSources) return true;
  for (const Batch& b : batches)
    for (const Move& move : b.moves)
      if (FileExists(move.from) == 0) DeleteDiskFile(move.from);
  return true;
}

}  // namespace

void RunLocations(Tuvo& t) {
  Program& p = t.p;
  RunScreen(p, kClearBelowTitle);
  std::string current = t.m.path;
  RunScreen(p, kCurrentPathShown, {current});
  for (;;) {
    std::string path;
    if (!AskNewPath(t, path)) return;
    for (;;) {
      if (AskYesNo(p, kLocationAccept, -1) == 0 || Escaped(p)) break;
      const bool deleteSources = AskYesNo(p, kDeleteCurrentFiles, 0) != 0;
      if (Escaped(p)) continue;
      RunScreen(p, kClearDeleteQuestion);
      std::vector<Batch> batches{{t.m.module, MovesOf(t, *t.m.module, path)}};
      if (!ClearNewDirectory(t, batches.front().moves, path)) continue;
      const Module* other = nullptr;
      if (!BothModulesAgreed(t, other)) continue;
      if (other != nullptr) batches.push_back({other, MovesOf(t, *other, path)});
      if (MoveFiles(t, batches, path, deleteSources)) return;
    }
  }
}

}  // namespace qm::tuvo
