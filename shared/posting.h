// Postings at the slot level: the changes one posting makes to several files
// of the company (the customer record, its items, invoice records, G/L
// entries, the next number in the system record) either all reach the files
// or none does, whenever the program is stopped. The mechanism is the keyed
// file services' grouped writes (files/keyed_group.h); the group log is the
// company's, in the current directory beside the company file.
//
//   if (BeginPosting(p, {kCustomerSlot, kItemSlot, kGlTransferSlot, kCompanySlot}) != 0) ...
//   FindKey, ReadRecord, WriteRecord, AddKey, DeleteRecord on those slots
//   EndPosting(p);
//
// Read the records a posting changes after BeginPosting: from then on the
// posting holds the write lock of each of its files until EndPosting.
// Anything that ends the program in between (the error handler) drops the
// whole posting. A file full after an add (FileFull) is the program's to
// test as usual; the add is part of the posting.
#pragma once

#include <initializer_list>
#include <span>

#include "shared/frame.h"

namespace qm {

// Begins a posting over the open files of the slots (every file it may
// change). 0; or 5 when a file stays locked by another user beyond the wait,
// left for the program to tell the user (nothing is held then). Any other
// status goes to the error handler. FileStatus is left.
int BeginPosting(Program& p, std::initializer_list<int> slots);
// The same over slots a program puts together at run time (the files of the
// posting differ from run to run).
int BeginPosting(Program& p, std::span<const int> slots);
// Makes the posting's changes, all together; a failure goes to the error
// handler, and nothing of the posting is in the files (or, when a disk
// failed after the posting was committed, the next user of the files
// completes it).
void EndPosting(Program& p);
// Drops every change of the posting.
void DropPosting(Program& p);

}  // namespace qm
