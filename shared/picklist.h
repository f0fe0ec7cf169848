// Pick lists: SELECT NEXT PROGRAM, and picking a key from a keyed file in
// pages of up to 11 rows.
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

// Called with the KeyCode that ended a program's first prompt. Ends the
// program (EndProgram) when it decides what runs next; returns when nothing
// was chosen and the caller shows its prompt again.
void SelectNextProgram(Program& p);
// The keys SelectNextProgram answers besides ESC (F3 when the menu gave next
// programs, F10), and offering them at the next screen: a program's first
// prompt.
OfferedKeys NextProgramKeys(const CommonArea& c);
void OfferNextProgramKeys(Program& p);

// The SELECT NEXT PROGRAM list of the next-program tables (rows, header).
std::vector<std::string> NextProgramList(const CommonArea& c);

struct PickSpec {
  int slot;              // file slot
  std::string header;    // "01Y010210324166201XX< SELECT CUSTOMER >"
  int keyWidth;          // characters of the key shown (6, 13)
  int descriptionStart;  // 1-based position in the record
  int descriptionWidth;
  bool rowSuffix;  // rows end in "<000>"
};

// The ring of page starts, kept between calls only for tests.
struct PickRing {
  Table1<std::string, 10> PageStartKey;
  int RingFirst = 1;
  int RingCurrent = 1;
  bool AtEnd = false;
};

// Lets the user pick one of rows already built (the invoices of a customer),
// in pages of up to 11 rows with the list's paging keys: PgDn on the last page
// and PgUp on the first show that page again. The header's row counts are
// written for each page. Returns the index (0-based) into rows of the row
// chosen and KeyCode 0, or -1 and KeyCode 2 when nothing was chosen; with no
// rows at all "NO SELECTIONS AVAILABLE" is shown.
int PickFromRows(Program& p, std::string_view header, const std::vector<std::string>& rows);

// Lets the user pick a key, starting at the key typed so far (blank = the
// first). Returns the key part chosen and KeyCode 0, or KeyCode 2 when nothing
// was chosen.
std::string PickFromFile(Program& p, const PickSpec& spec, std::string_view startKey);

}  // namespace qm
