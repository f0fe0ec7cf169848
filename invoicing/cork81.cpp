/*
 * Supplies the service-invoice parts of the shared second half of invoice entry: the item file,
 * the header fields to ask for, and the entry of one line. RunCork81 hands them to
 * posting::RunSecondHalf in one table of constants and functions. ServiceLine gets its item
 * through ServiceOfLine, copies the item's values into the line, lets the operator change them and
 * has invoice::PriceLine work out the net.
 */
#include "invoicing/cork81.h"

#include "files/service_item.h"
#include "files/temp_invoice.h"
#include "invoicing/second_half.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/slots.h"

namespace qm {

namespace {

using posting::Posting;

constexpr std::string_view kBanner = "[W06M0101H]CORK81 4.2[M0012S45M00@@]";
constexpr std::string_view kServicePickHeader = "01Y010210320167901XX< SELECT SERVICE >";
constexpr int kDescriptionWidth = 10;  // of a line record

DataFile ServiceItems(Posting& s) {
  const std::string& company = s.p.common.CompanyId;
  return {ServiceItemFileName(s.dataPath, company), ServiceItemFileDescription(company)};
}

bool Header(Posting& s) {
  Program& p = s.p;
  posting::ShowHeaderLabels(s);
  invoice::Header& h = s.doc.header;
  RunScreen(p, s.Script(posting::script::kHeaderFields), {h.termsCode, h.taxCode});
  return p.KeyCode <= 1;
}

// The service code typed or picked on the line's row, and its item; false:
// ESC.
bool ServiceOfLine(Posting& s, int row, ServiceItem& item) {
  Program& p = s.p;
  std::string code(kServiceCodeLength, ' ');
  for (;;) {
    AllowListKey(p.console);
    InputText(p, posting::LineFields(row, {"A0813"}), code, kServiceCodeLength);
    // Tested before the escape test below, so that a list key with a code above 1 opens the list
    // instead of ending the line.
    const bool listKey = p.KeyCode == p.common.ListKey;
    if (!listKey && p.KeyCode > 1) return false;
    if (listKey || IsBlank(code)) {
      const PickSpec spec{posting::slot::kItems,
                          std::string(kServicePickHeader),
                          kServiceCodeLength,
                          servicefield::kDescription.position,
                          servicefield::kDescription.width,
                          false};
      const std::string picked = PickFromFile(p, spec, IsBlank(code) ? "" : code);
      // Leaving the list without a choice asks for the code again, with what was typed still in
      // the field.
      if (p.KeyCode != 0) continue;
      code = FixedWidth(picked, kServiceCodeLength);
    }
    // Shows the code again because it may have come from the list rather than the keyboard.
    RunScreen(p, posting::LineFields(row, {"a0813"}, "!"), {code});
    FileSlot& items = p.files.slot(posting::slot::kItems);
    items.KeyText = code;
    const int st = FindKey(p, posting::slot::kItems, findmode::kExact);
    // An empty file counts as an unknown code, so the operator can try again; other failures go to
    // RequireDone.
    if (st == status::kKeyNotFound || st == status::kFileEmpty) {
      ShowMessage(p, s.Script(posting::script::kItemNotFound));
      continue;
    }
    RequireDone(p, st);
    RequireDone(p, ReadRecord(p, posting::slot::kItems));
    item = DecodeServiceItem(items.RecText);
    return true;
  }
}

bool ServiceLine(Posting& s, invoice::Line& line, int row) {
  Program& p = s.p;
  ServiceItem item;
  if (!ServiceOfLine(s, row, item)) return false;
  line.itemCode = item.code;
  line.productCode = item.productCode;
  line.unitOfMeasure = item.unitOfMeasure;
  line.price = item.price;
  line.taxable = item.taxable;
  line.description = item.description[0].substr(0, kDescriptionWidth);
  // The item's values are only proposals. A rejected line is asked again with the values as last
  // entered, since they are kept in the line itself.
  for (;;) {
    RunScreen(
        p, posting::LineFields(row, {"A2301146", "A2802039", "Q3312177", "Q4511040", "A7701179"}),
        {line.productCode, line.unitOfMeasure, line.shipped, line.price, line.taxable});
    if (p.KeyCode > 1) return false;
    if (posting::LineChecked(s, line, 5)) break;
  }
  // Service lines ask for one quantity only, so ordered follows shipped.
  line.ordered = line.shipped;
  // No discount is asked for here; with the percentage at its initial 0 the net equals the
  // extension: 200 shipped (2.00) at 1550 gives 3100 cents.
  invoice::PriceLine(line);
  RunScreen(p, posting::LineFields(row, {"q5712"}, "!"), {line.net});
  return true;
}

// The values are matched by position, so their order must follow the members of
// posting::SecondHalf.
const posting::SecondHalf kCork81{kBanner,
                                  "CORK8.OVL",
                                  ServiceInvoiceFileName,
                                  ServiceInvoiceFileDescription,
                                  "SM",
                                  "171",
                                  false,
                                  ServiceItems,
                                  Header,
                                  1,
                                  2,
                                  2,
                                  ServiceLine};

}  // namespace

void RunCork81(Program& p) {
  posting::RunSecondHalf(p, kCork81);
}

}  // namespace qm
