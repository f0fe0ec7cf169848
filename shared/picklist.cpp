/*
 * Builds the lists a user picks from and turns the choice into the next program, a row index or a
 * file key. In every list element 0 is the header, so the number ShowList returns for a row is
 * also its index in the vector. Both pickers show one page at a time and loop on the paging keys
 * until a row is chosen or another key ends the list. PickFromFile walks the file through its
 * slot's current position and keeps a ring of page starts for paging back.
 */
#include "shared/picklist.h"

#include <algorithm>
#include <utility>

#include "shared/messages.h"
#include "shared/slots.h"

namespace qm {

namespace {

constexpr const char* kNextProgramHeader = "01Y000210101208002@@";
constexpr int kPageRows = 11;
constexpr int kRingSize = 10;

// Writes n into two header positions (1-based), as the last two digits of
// n + 100.
void PutCount(std::string& header, int position, int n) {
  header.replace(static_cast<std::size_t>(position - 1), 2, FormatCount2(n));
}

// Header positions 9 and 10 hold the top row, which the callers add to the row count to get the
// bottom one. A header with "03" there and 11 rows gets 11 + 3 + 1 = 15 in positions 13 and 14.
int TopRow(const std::string& header) {
  return std::stoi(header.substr(8, 2));
}

// The callers have no return after this call: they count on EndProgram not coming back. The first
// four characters of the title are dropped, so "A - ITEMS" becomes "ITEMS".
void ChooseEntry(Program& p, int entry) {
  CommonArea& c = p.common;
  p.NextProgram = c.NextProgramFile(static_cast<std::size_t>(entry));
  const std::string& title = c.NextProgramTitle(static_cast<std::size_t>(entry));
  c.ProgramTitle = title.size() > 4 ? title.substr(4) : "";
  EndProgram(p);
}

// Counting stops at the first empty title, so the entries must be filled without gaps; one after a
// gap is not offered.
int EntryCount(const CommonArea& c) {
  int n = 0;
  while (n < 36 && !c.NextProgramTitle(static_cast<std::size_t>(n + 1)).empty()) ++n;
  return n;
}

int RingBack(int position) {
  return position == 1 ? kRingSize : position - 1;
}
int RingForward(int position) {
  return position == kRingSize ? 1 : position + 1;
}

}  // namespace

std::vector<std::string> NextProgramList(const CommonArea& c) {
  const int n = EntryCount(c);
  std::vector<std::string> list(1);
  std::string letters;
  for (int i = 1; i <= n; ++i) {
    const std::string& title = c.NextProgramTitle(static_cast<std::size_t>(i));
    list.push_back(" " + title + " <000>");
    letters += title.substr(0, 1);
  }
  std::string header = kNextProgramHeader;
  // The entries stand in two columns and an odd one lengthens the first: 5 entries need 3 rows.
  const int rowsPerColumn = (n + 1) / 2;
  PutCount(header, 13, rowsPerColumn + TopRow(header) + 1);
  PutCount(header, 19, n);
  list[0] = header + letters + "<< SELECT NEXT PROGRAM >";
  return list;
}

OfferedKeys NextProgramKeys(const CommonArea& c) {
  return {.selectProgram = EntryCount(c) > 0, .mainMenu = true};
}

void OfferNextProgramKeys(Program& p) {
  OfferKeys(p.console, NextProgramKeys(p.common));
}

void SelectNextProgram(Program& p) {
  CommonArea& c = p.common;
  p.NextProgram.clear();
  const int code = p.KeyCode;
  if (code == c.NextProgramKey) {
    std::vector<std::string> list = NextProgramList(c);
    if (list.size() == 1) return;  // this menu offers no next programs
    const int result = ShowList(p, list);
    CloseList(p, list);
    if (result > 200 || result < 1) return;
    ChooseEntry(p, result);
  }
  if (code == c.ListKey + 8) {
    // Level 1 of the menu path is kept; the deeper levels are cleared before the main menu runs.
    for (std::size_t level = 2; level <= 5; ++level) c.MenuPath(level).clear();
    p.NextProgram = kMainMenu;
    EndProgram(p);
  }
  if (code == key::kEscCode) {
    if (!c.ProgramQueue.empty()) {
      // The queue holds two characters for each program. With "0102" the program file is made from
      // "01" and "02" stays queued. With an empty queue NextProgram remains blank, as cleared
      // above.
      p.NextProgram = c.ModuleCode + c.ProgramQueue.substr(0, 2) + "8.OVL";
      c.ProgramQueue = c.ProgramQueue.size() <= 2 ? "" : c.ProgramQueue.substr(2);
    }
    EndProgram(p);
  }
  const int hotKey = code - key::kExtended;
  for (int i = 1; i <= 36 && !c.NextProgramFile(static_cast<std::size_t>(i)).empty(); ++i) {
    if (c.NextProgramHotKey(static_cast<std::size_t>(i)) == hotKey) ChooseEntry(p, i);
  }
}

int PickFromRows(Program& p, std::string_view header, const std::vector<std::string>& rows) {
  if (rows.empty()) {
    ShowMessage(p, "NO SELECTIONS AVAILABLE");
    p.KeyCode = key::kEscCode;
    return -1;
  }
  // Rounded up, so 23 rows make 3 pages, the last with one row.
  const std::size_t pages = (rows.size() + kPageRows - 1) / kPageRows;
  std::size_t page = 0;
  for (;;) {
    const std::size_t first = page * kPageRows;
    const std::size_t count = std::min<std::size_t>(kPageRows, rows.size() - first);
    std::vector<std::string> list(1, std::string(header));
    list.insert(list.end(), rows.begin() + static_cast<std::ptrdiff_t>(first),
                rows.begin() + static_cast<std::ptrdiff_t>(first + count));
    PutCount(list[0], 19, static_cast<int>(count));
    PutCount(list[0], 13, static_cast<int>(count) + TopRow(list[0]) + 1);
    OfferKeys(p.console, {.pages = pages > 1});
    const int result = ShowList(p, list);
    if (result >= 1 && result <= static_cast<int>(count)) {
      CloseList(p, list);
      p.KeyCode = 0;
      // Back to an index over all rows: the third row of the second page is 11 + 3 - 1 = 13.
      return static_cast<int>(first) + result - 1;
    }
    if (result == key::kListPrevPage) {
      if (page > 0) --page;
      continue;
    }
    if (result == key::kListNextPage) {
      if (page + 1 < pages) ++page;
      continue;
    }
    CloseList(p, list);  // ESC, the top-menu key or any other key: nothing chosen
    p.KeyCode = key::kEscCode;
    return -1;
  }
}

std::string PickFromFile(Program& p, const PickSpec& spec, std::string_view startKey) {
  FileSlot& s = p.files.slot(static_cast<std::size_t>(spec.slot));
  const auto keyWidth = static_cast<std::size_t>(spec.keyWidth);
  PickRing ring;
  std::vector<std::string> list(1);

  auto rowOf = [&] {
    // The key is padded to its full width because the choice is later cut out of the row by
    // position, after the leading blank. A record too short to reach the description shows blanks
    // instead.
    std::string key = s.KeyText.substr(0, keyWidth);
    key.resize(keyWidth, ' ');
    std::string description =
        static_cast<int>(s.RecText.size()) >= spec.descriptionStart
            ? s.RecText.substr(static_cast<std::size_t>(spec.descriptionStart - 1),
                               static_cast<std::size_t>(spec.descriptionWidth))
            : "";
    description.resize(static_cast<std::size_t>(spec.descriptionWidth), ' ');
    return " " + key + " - " + description + (spec.rowSuffix ? "<000>" : "");
  };
  // Step 3: rows after the first, while the page has room and the file has keys.
  auto fillPage = [&] {
    // The end is noticed only when a search for the next key fails. A page that fills with the
    // file's last key therefore leaves AtEnd false, and one more PgDn gives an empty page.
    while (static_cast<int>(list.size()) - 1 < kPageRows && !ring.AtEnd) {
      const int st = FindKey(p, spec.slot, findmode::kNext);
      if (st > status::kKeyNotFound) ErrorHandler(p);
      if (st == status::kNoNextKey || st == status::kFileEmpty) {
        ring.AtEnd = true;
        break;
      }
      RequireDone(p, ReadRecord(p, spec.slot));
      list.push_back(rowOf());
    }
  };
  // Step 2: the page starting at a key. False when there is nothing there.
  auto startPage = [&](std::string_view from) {
    list.assign(1, "");
    ring.AtEnd = false;
    s.KeyText = std::string(from.substr(0, keyWidth));
    s.KeyText.resize(keyWidth, ' ');
    // A start key that is not in the file is no error, since the user may have typed only part of
    // one. Whether the page has a first row is decided by the ReadRecord that follows.
    const int st = FindKey(p, spec.slot, findmode::kExact);
    if (st != 0 && st != status::kKeyNotFound) ErrorHandler(p);
    const int read = ReadRecord(p, spec.slot);
    if (read == status::kNoRecord) return false;
    RequireDone(p, read);
    list.push_back(rowOf());
    fillPage();
    return true;
  };

  if (!startPage(startKey)) {
    ShowMessage(p, "NO SELECTIONS AVAILABLE");
    p.KeyCode = key::kEscCode;
    return "";
  }
  bool pagedForward = false;  // the page shown was just built by PgDn
  for (;;) {
    const int rows = static_cast<int>(list.size()) - 1;
    if (std::exchange(pagedForward, false) && rows == 0 && ring.AtEnd) {
      // Paging ran past the end: that page start is dropped again, once. The
      // empty page then stays as it is under further PgDn, and PgUp goes back
      // to a page of rows.
      ring.PageStartKey(static_cast<std::size_t>(ring.RingCurrent)).clear();
      if (ring.RingCurrent != ring.RingFirst) ring.RingCurrent = RingBack(ring.RingCurrent);
    }
    std::string header = spec.header;
    PutCount(header, 19, rows);
    PutCount(header, 13, rows + TopRow(header) + 1);
    list[0] = header;
    OfferKeys(p.console, {.pages = true});
    const int result = ShowList(p, list);
    if (result >= 1 && result <= rows) {
      std::string picked = list[static_cast<std::size_t>(result)].substr(1, keyWidth);
      CloseList(p, list);
      p.KeyCode = 0;
      return picked;
    }
    if (result == key::kListPrevPage) {
      // The current ring entry is the start of the page before the one shown, stored when PgDn
      // left it. It is used once and cleared. An empty entry means there is no earlier page to go
      // back to.
      std::string& current = ring.PageStartKey(static_cast<std::size_t>(ring.RingCurrent));
      if (ring.AtEnd && !current.empty()) ring.AtEnd = false;
      const std::string from = current;
      current.clear();
      if (from.empty()) {
        // The first page is shown again; an empty page past the end of a
        // file of one page has no page start before it but the first.
        if (rows == 0 && !startPage(startKey)) list.assign(1, "");
        continue;
      }
      if (ring.RingCurrent != ring.RingFirst) ring.RingCurrent = RingBack(ring.RingCurrent);
      if (!startPage(from)) list.assign(1, "");
      continue;
    }
    if (result == key::kListNextPage) {
      if (ring.AtEnd) continue;
      const std::string first = rows > 0 ? list[1].substr(1, keyWidth) : "";
      const int distance = ring.RingFirst - ring.RingCurrent;
      // Entry 1 stays empty at first, so nine PgDn fill entries 2 to 10. The tenth finds first 1
      // and current 10, a distance of -9, and overwrites the oldest entry; PgUp can then go back
      // ten pages at most.
      if (distance == 1 || distance == 1 - kRingSize) {  // the ring is full
        ring.PageStartKey(static_cast<std::size_t>(ring.RingFirst)) = first;
        ring.RingCurrent = ring.RingFirst;
        ring.RingFirst = RingForward(ring.RingFirst);
      } else {
        ring.RingCurrent = RingForward(ring.RingCurrent);
        ring.PageStartKey(static_cast<std::size_t>(ring.RingCurrent)) = first;
      }
      // No new search by key is made: fillPage goes on from the slot's position after the last row
      // read, so nothing may move that slot while the list is shown.
      list.assign(1, "");
      fillPage();
      pagedForward = true;
      continue;
    }
    CloseList(p, list);  // ESC, the top-menu key or any other key: nothing chosen
    p.KeyCode = key::kEscCode;
    return "";
  }
}

}  // namespace qm
