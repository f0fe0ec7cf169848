/*
 * Lays out the printed block of a service item and binds the item's fields to the screen scripts.
 * ItemBlock builds the report lines, with FiguresLine for the period and year figures.
 * JoinedDescription and SplitDescription turn the description lines into one window text and back,
 * and the Vars functions list fields in script order.
 */
#include "invoicing/plum_screens.h"

#include "shared/format.h"
#include "shared/report.h"

namespace qm::plum {

namespace {

constexpr std::string_view kFirstLineFormat =
    "\\           \\  \\                                      \\  \\\\   \\\\  #########.##-    "
    "#########.##- \\\\";
constexpr std::string_view kFiguresFormat = "#########.##-    #########.##-";
constexpr int kDescriptionColumn = 16;
constexpr int kFiguresColumn = 61;

std::string FiguresLine(std::string_view description, std::string_view label, double cost,
                        double price) {
  std::string line;
  PutAt(line, kDescriptionColumn, description);
  // Amounts are kept in hundredths, so a cost of 12345 prints as 123.45. The six-character label
  // from column 61 puts the figures at column 67.
  PutAt(line, kFiguresColumn,
        std::string(label) + PrintUsing(kFiguresFormat, {cost / 100, price / 100}));
  return line;
}

}  // namespace

const std::vector<std::string>& ColumnHeadings() {
  static const std::vector<std::string> headings = {
      "                                                        PROD",
      "SERVICE CODE             SERVICE DESCRIPTION             CD   U/M      COST           "
      "PRICE      TX",
      "-------------  ----------------------------------------  --   ---  -------------  "
      "-------------  --",
  };
  return headings;
}

// PrintBlock adds kBlockLines to the page's line count for this block, so the number of lines
// built here must stay equal to it.
std::vector<std::string> ItemBlock(const ServiceItem& item) {
  std::vector<std::string> lines;
  lines.push_back(PrintUsing(kFirstLineFormat,
                             {item.code, item.description[0], item.productCode, item.unitOfMeasure,
                              item.cost / 100, item.price / 100, item.taxable}));
  std::string second;
  PutAt(second, kDescriptionColumn, item.description[1]);
  lines.push_back(second);
  lines.push_back(FiguresLine(item.description[2], "PTD:  ", item.periodCost, item.periodPrice));
  // The year's figures are printed with the period's added: yearCost 50000 and periodCost 2500
  // give 525.00.
  lines.push_back(FiguresLine(item.description[3], "YTD:  ", item.yearCost + item.periodCost,
                              item.yearPrice + item.periodPrice));
  lines.emplace_back();
  return lines;
}

std::string JoinedDescription(const ServiceItem& item) {
  std::string text;
  for (const std::string& line : item.description) text += line;
  return text;
}

void SplitDescription(std::string_view text, ServiceItem& item) {
  std::string all(text);
  // Padding or cutting to 160 characters first keeps the substr calls in range; the third line
  // takes characters 80 to 119.
  all.resize(kServiceDescriptionLines * kServiceDescriptionWidth, ' ');
  for (std::size_t line = 0; line < item.description.size(); ++line)
    item.description[line] = all.substr(line * kServiceDescriptionWidth, kServiceDescriptionWidth);
}

std::vector<FieldVar> DescriptionVars(ServiceItem& item) {
  return {item.description[0], item.description[1], item.description[2], item.description[3]};
}

std::vector<FieldVar> OtherVars(ServiceItem& item) {
  // Price comes before cost here, as on the screen, though the report prints cost first.
  return {item.productCode, item.unitOfMeasure, item.price, item.cost, item.taxable};
}

std::vector<FieldVar> ItemVars(ServiceItem& item) {
  std::vector<FieldVar> vars = DescriptionVars(item);
  for (const FieldVar& v : OtherVars(item)) vars.push_back(v);
  return vars;
}

}  // namespace qm::plum
