// The first half of invoice entry, shared by product entry (JADE) and
// service entry (CORK): the start-up checks, the document kind, number and
// date, and the hand-over to the second half through the common area and the
// scratch file of screen scripts. The second half starts the first half
// again for the next document, with its result in HandOver(5).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "invoicing/scratch.h"
#include "shared/frame.h"

namespace qm::entry {

// What tells the two first halves apart.
struct FirstHalf {
  std::string_view banner;
  std::string_view secondHalf;  // "JADE81.OVL"
  bool usesInventory;           // the inventory questions and HandOver(2)
  // The data files are closed before the scratch file is written (JADE), or
  // only once the second half's program file has been found (CORK).
  bool closeBeforeScratch;
  // The temporary invoice file: its name and description.
  std::string (*temporaryFile)(std::string_view dataPath, std::string_view companyId);
  std::string (*temporaryDescription)(std::string_view companyId);
  std::string_view duplicatePlace;  // " ALREADY IN TEMPORARY INVOICE FILE"
  // Scratch records 1-20; record 21 is the end line with the program title.
  const std::array<std::string_view, kScratchRecords - 1>* scripts;
};

void RunFirstHalf(Program& p, const FirstHalf& half);

// Slots of the five data files, the same in both halves.
namespace slot {
constexpr int kGlAccounts = 1;
constexpr int kCustomers = 2;
constexpr int kTransactions = 3;
constexpr int kSalesTax = 4;
constexpr int kTemporary = 5;
}  // namespace slot

// The message of a cancelled document handed back in HandOver(5) ("A": the
// A/R transaction file was full, "I": the temporary invoice file); empty for
// a normal return (empty or "E") and for any other text, which another
// program left there (the service-charge run's accounts, the document word
// of a posting half that ended without coming back).
std::string ReturnMessage(std::string_view result);

// The number offered: STARTING NUMBER, or RESET NUMBER once the starting
// number has passed the ending number.
long long NextNumber(long long starting, long long ending, long long reset);

// The number as text with its leading blank when it is not negative, as the
// day number travels in HandOver(3).
std::string NumberText(long long n);

// The 21 scripts handed to the second half.
ScratchScripts ScratchScriptsOf(const FirstHalf& half, std::string_view programTitle);

}  // namespace qm::entry
