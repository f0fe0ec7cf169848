// Selection lists: a header in the list-header notation and rows, drawn in a
// framed window of their own (one per list number) and chosen from with the
// arrow keys, ENTER or a row's selection letter.
#include <algorithm>
#include <cctype>

#include "console/console.h"
#include "console/impl.h"

namespace qm {
namespace {

// Turns a text header and its rows into a framed window on the virtual screen and returns which
// row was chosen. LayOut works out the geometry anew for ShowList and ReselectList, while the
// window's number, place, highlighted row and covered cells stay in the console's lists between
// calls. ShowList opens the window afresh and ReselectList reuses one that is still open; both
// leave the key loop to Select. CloseList puts the covered cells back. Results are 1-based row
// numbers or the list codes above 200; 0 means the list was only displayed.
constexpr int kWorkOrigin = 4;      // work row 1 is screen row 5
constexpr int kLowestListRow = 24;  // row 25 is the console's

struct ListHeader {
  int number = 0;
  bool show = true;
  int preselect = 0;  // 1-based; 0 = the first
  int top = 0, left = 0, right = 0;
  int cols = 1;
  int rows = -1;  // -1: not written yet
  std::string letters;
  std::string title;
};

// Text that is too short and characters that are not digits both give -1, so callers test one
// value: "07" gives 7, " 7" gives -1.
int Digits2(std::string_view s, std::size_t pos) {
  if (pos + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])) ||
      !std::isdigit(static_cast<unsigned char>(s[pos + 1])))
    return -1;
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

std::optional<ListHeader> ParseHeader(std::string_view h) {
  if (h.size() < 20) return std::nullopt;
  ListHeader l;
  l.number = Digits2(h, 0);
  l.show = h[2] != 'N';
  l.preselect = std::max(0, Digits2(h, 3));
  l.top = Digits2(h, 8);
  l.left = Digits2(h, 10);
  l.right = Digits2(h, 14);
  l.cols = Digits2(h, 16);
  l.rows = Digits2(h, 18);
  // Preselect and the row count may be unreadable: they fall back to 0 (first row) and -1 (take
  // the rows there are). Without the other numbers the window cannot be placed.
  if (l.number < 0 || l.top < 0 || l.left < 1 || l.right < 0 || l.cols < 1) return std::nullopt;
  l.right = std::min(l.right, kScreenCols);
  // The frame takes the left and right columns, so a difference of 2 leaves just one cell inside.
  if (l.right - l.left < 2) return std::nullopt;
  const std::string_view rest = h.substr(20);
  // Everything before the first '<' is letters, blanks included, because RowOfLetter counts places
  // in this string.
  l.letters = std::string(rest.substr(0, rest.find('<')));
  const auto lt = rest.rfind('<'), gt = rest.rfind('>');
  if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt)
    l.title = std::string(rest.substr(lt + 1, gt - lt - 1));
  return l;
}

// A row's text and its help code: " SA - SALE <000>" or "A - TITLE<070101>".
struct ListRow {
  std::string text;
  std::string help;
};

ListRow SplitRow(const std::string& row) {
  if (!row.empty() && row.back() == '>') {
    const auto lt = row.rfind('<');
    if (lt != std::string::npos) {
      // The 2 drops both brackets: "A - TITLE<070101>" has 17 characters with '<' at 9, which
      // leaves 17 - 9 - 2 = 6 for the help code.
      std::string help = row.substr(lt + 1, row.size() - lt - 2);
      if (help == "000" || help == "000000") help.clear();
      return {row.substr(0, lt), help};
    }
  }
  return {row, ""};
}

// Where everything of one list stands on the screen.
struct ListLayout {
  ListHeader header;
  std::vector<ListRow> rows;
  int perColumn = 0;  // rows per column
  int colWidth = 0;
  int visible = 0;  // rows per column that fit on the screen
  Rect rect;
};

std::optional<ListLayout> LayOut(const std::vector<std::string>& list) {
  if (list.empty()) return std::nullopt;
  const auto header = ParseHeader(list[0]);
  if (!header) return std::nullopt;
  ListLayout l;
  l.header = *header;
  const int available = static_cast<int>(list.size()) - 1;
  // The header may claim more rows than the list holds; the smaller count keeps the loop inside
  // the vector.
  const int n = header->rows < 0 ? available : std::min(header->rows, available);
  for (int i = 1; i <= n; ++i) l.rows.push_back(SplitRow(list[static_cast<std::size_t>(i)]));
  // Rounded up, so that the last column is the short one: 7 rows in 2 columns give 4 per column,
  // rows 0-3 and then 4-6.
  l.perColumn = (n + header->cols - 1) / header->cols;
  l.colWidth = (header->right - header->left - 1) / header->cols;
  // The frame fits the rows; a window that would run off the bottom moves up.
  int top = kWorkOrigin + header->top;
  int bottom = top + l.perColumn + 1;
  // With header top 10 and 12 rows in one column, top is 14 and bottom 27, so the window moves up
  // 3 to rows 11-24. With 30 rows it stops at row 1 and is cut at 24, which leaves 22 visible
  // rows.
  if (bottom > kLowestListRow) {
    top = std::max(1, top - (bottom - kLowestListRow));
    bottom = std::min(kLowestListRow, top + l.perColumn + 1);
  }
  l.visible = bottom - top - 1;
  l.rect = {top, header->left, bottom, header->right};
  return l;
}

OpenListWindow* FindList(ConsoleImpl& c, int number) {
  for (auto& w : c.lists)
    if (w.number == number) return &w;
  return nullptr;
}

void CloseListWindow(ConsoleImpl& c, int number) {
  for (auto it = c.lists.begin(); it != c.lists.end(); ++it) {
    if (it->number != number) continue;
    // The cells go back before the erase, since they are stored in the entry being erased.
    RestoreCells(c.screen, it->beneath);
    c.lists.erase(it);
    return;
  }
}

void DrawRow(ConsoleImpl& c, const ListLayout& l, int index, bool selected) {
  const int column = index / l.perColumn, line = index % l.perColumn;
  if (line >= l.visible) return;
  const int row = l.rect.top + 1 + line;
  const int left = l.rect.left + 1 + column * l.colWidth;
  const std::string& text = l.rows[static_cast<std::size_t>(index)].text;
  for (int i = 0; i < l.colWidth && left + i < l.rect.right; ++i) {
    const auto ch =
        static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : ' ';
    c.screen.at(row, left + i) = {static_cast<std::uint8_t>(ch),
                                  selected ? kAttrSelected : kAttrNormal};
  }
}

void DrawList(ConsoleImpl& c, const ListLayout& l, int selected) {
  DrawFrame(c.screen, l.rect, false, l.header.title);
  // Blanks the inside first, so that rows of an earlier list in the same window do not show
  // through when this one is shorter.
  FillRect(c.screen, {l.rect.top + 1, l.rect.left + 1, l.rect.bottom - 1, l.rect.right - 1}, ' ',
           kAttrNormal);
  for (int i = 0; i < static_cast<int>(l.rows.size()); ++i) DrawRow(c, l, i, i == selected);
}

int Preselected(const ListLayout& l) {
  const int n = static_cast<int>(l.rows.size());
  const int row = l.header.preselect;
  return row >= 1 && row <= n ? row - 1 : 0;
}

// The row a selection letter chooses: with one letter per row the letter's
// place; otherwise the row that starts with that letter.
std::optional<int> RowOfLetter(const ListLayout& l, char typed) {
  const auto up = [](char ch) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  };
  const auto pos = std::find_if(l.header.letters.begin(), l.header.letters.end(),
                                [&](char ch) { return ch != ' ' && up(ch) == up(typed); });
  if (pos == l.header.letters.end()) return std::nullopt;
  const int n = static_cast<int>(l.rows.size());
  const int place = static_cast<int>(pos - l.header.letters.begin());
  // Letters and rows match one to one only when the counts agree. Otherwise the row text decides,
  // and the letter's place is the last resort, provided there is such a row.
  if (static_cast<int>(l.header.letters.size()) == n) return place;
  for (int i = 0; i < n; ++i) {
    const std::string& t = l.rows[static_cast<std::size_t>(i)].text;
    const auto first = t.find_first_not_of(' ');
    if (first != std::string::npos && up(t[first]) == up(typed)) return i;
  }
  return place < n ? std::optional<int>(place) : std::nullopt;
}

// The keys a list answers: the arrows and ENTER, the page keys and the
// top-menu key where the program offers them, ESC.
std::vector<std::string> ListKeys(const OfferedKeys& offered) {
  // This entry must stay first: ShowHelpAndKeys leaves out keys[0] when a help line is shown. The
  // two escapes are the code-page-437 up and down arrows.
  std::vector<std::string> keys{std::string("\x18\x19") + "=Move  ENTER=Choose"};
  if (offered.pages) keys.emplace_back("PgUp/PgDn=Page");
  keys.emplace_back("ESC=Back");
  if (offered.mainMenu) keys.emplace_back("F10=Main menu");
  return keys;
}

void ShowRowHelp(ConsoleImpl& c, const ListLayout& l, int selected) {
  std::optional<std::string> help;
  // An empty list still has selected = 0, which this test keeps from indexing the rows.
  if (selected < static_cast<int>(l.rows.size()))
    help = HelpLine(c, l.rows[static_cast<std::size_t>(selected)].help);
  ShowHelpAndKeys(c, help, ListKeys(c.offered));
}

// Waits for the choice in an open list window.
int Select(ConsoleImpl& c, const ListLayout& l, OpenListWindow& w) {
  const int n = static_cast<int>(l.rows.size());
  // A reference into the open window, so the highlight survives this call and ReselectList can
  // start from it. The clamp covers a list that has become shorter since.
  int& sel = w.selected;
  sel = n == 0 ? 0 : std::clamp(sel, 0, n - 1);
  for (;;) {
    if (n > 0) DrawRow(c, l, sel, true);
    ShowRowHelp(c, l, sel);
    c.screen.cursorVisible = false;
    const int k = WaitForKey(c);
    int next = sel;
    switch (k) {
      case key::Up:
        next = sel - 1;
        break;
      case key::Down:
        next = sel + 1;
        break;
      case key::Left:
        next = sel - l.perColumn;
        break;
      case key::Right:
        next = sel + l.perColumn;
        break;
      case key::Home:
        next = 0;
        break;
      case key::End:
        next = n - 1;
        break;
      case key::Enter:
        if (n > 0) return sel + 1;
        SoundAlarm(c);
        continue;
      case key::Esc:
        return key::kListBack;
      case key::PgUp:
        return key::kListPrevPage;
      case key::PgDn:
        return key::kListNextPage;
      case key::TopMenuKey:
        return key::kListTopMenu;
      default:
        // Extended keys start at 256 and stay out of this range. A matching letter chooses at
        // once, without ENTER.
        if (k >= 32 && k <= 255) {
          if (const auto row = RowOfLetter(l, static_cast<char>(k))) {
            DrawRow(c, l, sel, false);
            sel = *row;
            DrawRow(c, l, sel, true);
            return sel + 1;
          }
        }
        SoundAlarm(c);
        continue;
    }
    // Rows cut off at the bottom cannot be reached: with 30 per column and 22 visible, Down from
    // index 21 only sounds the alarm. An empty list stops at the first two tests, before the
    // remainder would divide by zero.
    if (next < 0 || next >= n || next % l.perColumn >= l.visible) {
      SoundAlarm(c);
      continue;
    }
    DrawRow(c, l, sel, false);
    sel = next;
  }
}

// The choice; the keys offered for it were for this list only.
int Choose(ConsoleImpl& c, const ListLayout& l, OpenListWindow& w) {
  const int result = Select(c, l, w);
  c.offered = {};
  return result;
}

OpenListWindow& OpenListFresh(ConsoleImpl& c, const ListLayout& l, int selected) {
  // The old window closes first, so that SaveCells keeps what lies beneath it rather than its own
  // frame, and the saving comes before DrawList covers the cells. The returned reference holds
  // until the lists change.
  CloseListWindow(c, l.header.number);
  c.lists.push_back({l.header.number, l.rect, selected, SaveCells(c.screen, l.rect)});
  DrawList(c, l, selected);
  return c.lists.back();
}

}  // namespace

int ShowList(Console& c, std::vector<std::string>& list) {
  auto& impl = *c.impl;
  const auto layout = LayOut(list);
  if (!layout) return key::kListBack;
  OpenListWindow& w = OpenListFresh(impl, *layout, Preselected(*layout));
  // The window stays open after this return, so a later ReselectList can take the choice from it.
  if (!layout->header.show) {
    Present(impl);
    return 0;
  }
  return Choose(impl, *layout, w);
}

int ReselectList(Console& c, std::vector<std::string>& list) {
  auto& impl = *c.impl;
  const auto layout = LayOut(list);
  if (!layout) return key::kListBack;
  OpenListWindow* w = FindList(impl, layout->header.number);
  if (w == nullptr) {
    w = &OpenListFresh(impl, *layout, Preselected(*layout));
  } else if (!(w->rect == layout->rect)) {
    // The selection is passed by value, so it outlives the old entry, which OpenListFresh erases.
    // w must then point to the new one.
    w = &OpenListFresh(impl, *layout, w->selected);
  } else {
    DrawList(impl, *layout, w->selected);
  }
  return Choose(impl, *layout, *w);
}

void CloseList(Console& c, const std::vector<std::string>& list) {
  if (list.empty()) return;
  auto& impl = *c.impl;
  const int number = Digits2(list[0], 0);
  // Row 25 lies outside the saved cells of a list, so its help or key line is cleared separately.
  CloseListWindow(impl, number);
  ShowBottomLine(impl, "");
  Present(impl);
}

}  // namespace qm
