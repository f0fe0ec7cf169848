/*
 * Turns a printer stream into pages, or into the same stream with standard codes. Both go through
 * Walk, which cuts the bytes into events and hands them to a callback: ParseStream plays them on a
 * Paper, while StandardStream appends bytes to a string. Walk knows nothing of the print position;
 * Paper holds the line, the column and the width mode. Walk relies on the codes having been
 * filtered by PrinterCodes::Add.
 */
#include "print/stream.h"

#include <algorithm>
#include <functional>

namespace qm::print {

namespace {

constexpr char kNul = '\0';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';
constexpr char kReturn = '\r';
constexpr char kShiftIn = '\x0F';
constexpr char kDc2 = '\x12';
constexpr char kEscape = '\x1B';

// Takes an unsigned byte because a plain char may be negative: 0x82, a letter in code page 437,
// would then pass as below 0x20.
bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// What one step through the stream found.
enum class Event { kText, kCarriageReturn, kNewLine, kControl, kUnknown };

// Walks the stream: at each position the longest code that matches wins;
// otherwise the byte is text, a line-end byte, NUL (skipped) or unknown.
void Walk(std::string_view stream, const PrinterCodes& codes,
          const std::function<void(Event, char, Control)>& step) {
  std::vector<const PrinterCodes::Code*> longestFirst;
  for (const PrinterCodes::Code& c : codes.codes) longestFirst.push_back(&c);
  // If a company used both ESC and ESC @, the shorter one matching first would leave the "@" to be
  // printed. The stable sort lets the code added first win among equal lengths.
  std::stable_sort(longestFirst.begin(), longestFirst.end(),
                   [](const auto* a, const auto* b) { return a->bytes.size() > b->bytes.size(); });

  for (std::size_t at = 0; at < stream.size();) {
    const char byte = stream[at];
    // Add refuses codes that start with a printable byte, so text needs no search.
    if (IsControl(static_cast<unsigned char>(byte))) {
      const auto match = std::find_if(longestFirst.begin(), longestFirst.end(), [&](const auto* c) {
        return stream.substr(at).starts_with(c->bytes);
      });
      if (match != longestFirst.end()) {
        step(Event::kControl, byte, (*match)->control);
        // Add lets no empty code in, so this always moves forward.
        at += (*match)->bytes.size();
        continue;
      }
    }
    ++at;
    switch (byte) {
      case kReturn:
        // The control is only a filler here; the callbacks look at it for kControl alone.
        step(Event::kCarriageReturn, byte, Control::kReset);
        break;
      case kLineFeed:
        step(Event::kNewLine, byte, Control::kReset);
        break;
      case kFormFeed:
        // Reached when no listed code matched, so the form feed ends a page even with an empty
        // code list.
        step(Event::kControl, byte, Control::kPageEnd);
        break;
      case kNul:
        break;
      default:
        step(IsControl(static_cast<unsigned char>(byte)) ? Event::kUnknown : Event::kText, byte,
             Control::kReset);
    }
  }
}

// The paper under the print head.
class Paper {
 public:
  explicit Paper(Document& document) : document_(document) {}

  // A blank only moves the head, so trailing blanks are not stored and overprinting keeps what
  // lies under them: "AB", CR, " C" gives "AC".
  void Print(char byte) {
    if (byte != ' ') {
      // Printing first on the fourth line makes four rows, the first three empty.
      if (rows_.size() <= static_cast<std::size_t>(line_)) rows_.resize(line_ + 1);
      std::string& row = rows_[line_];
      if (row.size() <= static_cast<std::size_t>(column_)) row.resize(column_ + 1, ' ');
      row[column_] = byte;
      // Only a visible character marks the page as compressed, and the mark stays until the page
      // is ejected.
      pageCompressed_ = pageCompressed_ || compressed_;
    }
    ++column_;
  }
  void Return() { column_ = 0; }
  void LineFeed() {
    column_ = 0;
    // Lines count from 0 to 65, so the 66th line feed ejects. A form feed right after it finds no
    // rows and adds no blank page.
    if (++line_ == kPageLines) EjectPage();
  }
  void Apply(Control control) {
    switch (control) {
      case Control::kPageEnd:
        EjectPage();
        break;
      case Control::kCompress:
        compressed_ = true;
        break;
      case Control::kNormal:
      case Control::kReset:
        compressed_ = false;
        break;
    }
  }
  // Nothing printed on a page leaves no page behind.
  void EjectPage() {
    if (!rows_.empty()) {
      Page page;
      // The mode gives the least width; a row of 95 characters on a normal page raises it to 95.
      page.columns = pageCompressed_ ? kCompressedColumns : kNormalColumns;
      for (const std::string& row : rows_)
        page.columns = std::max(page.columns, static_cast<int>(row.size()));
      page.lines = std::move(rows_);
      document_.pages.push_back(std::move(page));
    }
    // The rows were moved from, so clear puts them in a known state. compressed_ is left alone:
    // the mode carries over to the next page.
    rows_.clear();
    line_ = 0;
    column_ = 0;
    pageCompressed_ = false;
  }

 private:
  Document& document_;
  std::vector<std::string> rows_;  // only up to the last row printed on
  int line_ = 0;
  int column_ = 0;
  bool compressed_ = false;
  bool pageCompressed_ = false;
};

}  // namespace

void PrinterCodes::Add(std::string_view bytes, Control control) {
  // The NUL needs its length given, since a plain "\0" literal would become an empty view.
  if (bytes.empty() || bytes == std::string_view("\0", 1) || bytes == "\r" || bytes == "\n") return;
  if (!IsControl(static_cast<unsigned char>(bytes.front()))) return;
  codes.push_back({std::string(bytes), control});
}

// Without its own entry, ESC SI would still compress through SI, but the ESC would be counted as
// unknown.
PrinterCodes StandardCodes() {
  PrinterCodes codes;
  codes.Add(std::string(1, kShiftIn), Control::kCompress);
  codes.Add(std::string{kEscape, kShiftIn}, Control::kCompress);
  codes.Add(std::string(1, kDc2), Control::kNormal);
  codes.Add(std::string{kEscape, '@'}, Control::kReset);
  return codes;
}

PrinterCodes CompanyCodes(std::string_view topOfForm, std::string_view compress,
                          std::string_view normal, std::string_view reset) {
  PrinterCodes codes;
  codes.Add(topOfForm, Control::kPageEnd);
  codes.Add(compress, Control::kCompress);
  codes.Add(normal, Control::kNormal);
  codes.Add(reset, Control::kReset);
  return codes;
}

Document ParseStream(std::string_view stream, const PrinterCodes& codes) {
  Document document;
  Paper paper(document);
  Walk(stream, codes, [&](Event event, char byte, Control control) {
    switch (event) {
      case Event::kText:
        paper.Print(byte);
        break;
      case Event::kCarriageReturn:
        paper.Return();
        break;
      case Event::kNewLine:
        paper.LineFeed();
        break;
      case Event::kControl:
        paper.Apply(control);
        break;
      case Event::kUnknown:
        ++document.unknownControls;
        break;
    }
  });
  // The last page often has no page end after it. After a final form feed this adds nothing.
  paper.EjectPage();
  return document;
}

std::string StandardStream(std::string_view stream, const PrinterCodes& codes, int* dropped) {
  std::string out;
  out.reserve(stream.size());
  Walk(stream, codes, [&](Event event, char byte, Control control) {
    switch (event) {
      case Event::kText:
      case Event::kCarriageReturn:
      case Event::kNewLine:
        out += byte;
        break;
      case Event::kControl:
        switch (control) {
          case Control::kPageEnd:
            out += kFormFeed;
            break;
          case Control::kCompress:
            // SI and ESC SI both come out as SI, which StandardCodes reads back as compress.
            out += kShiftIn;
            break;
          case Control::kNormal:
            out += kDc2;
            break;
          case Control::kReset:
            out += std::string{kEscape, '@'};
            break;
        }
        break;
      case Event::kUnknown:
        // Adds to the caller's count without setting it to 0 first, so one counter can total
        // several streams.
        if (dropped) ++*dropped;
        break;
    }
  });
  return out;
}

}  // namespace qm::print
