#include "invoicing/jade81.h"

#include "files/temp_invoice.h"
#include "invoicing/second_half.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/slots.h"

namespace qm {

namespace {

using posting::Posting;

constexpr std::string_view kBanner = "[W06M0101H]JADE81 4.2[M0012S45M00@@]";
constexpr int kProductIdLength = 12;

// The inventory item file, when inventory is used and its file was found:
// product IDs are checked against its keys.
DataFile InventoryItems(Posting& s) {
  if (s.inventoryState != "-1") return {};
  const std::string& company = s.p.common.CompanyId;
  return {s.inventoryPath + "INMST" + s.inventoryGeneration + ".D" + company,
          "INVENTORY FILE FOR " + company, kOpenReadOnly};
}

bool Header(Posting& s) {
  Program& p = s.p;
  posting::ShowHeaderLabels(s);
  invoice::Header& h = s.doc.header;
  RunScreen(p, s.Script(posting::script::kHeaderFields),
            {h.shipTo[0], h.shipTo[1], h.shipTo[2], h.shipTo[3], h.poNumber, h.poDate, h.salesman,
             h.termsCode, h.shipDate, h.shippedVia, h.orderNumber, h.taxCode});
  return p.KeyCode <= 1;
}

// The product ID on the line's row; checked against the inventory items
// when they are open. False: ESC.
bool ProductOfLine(Posting& s, int row, std::string& id) {
  Program& p = s.p;
  id.assign(kProductIdLength, ' ');
  for (;;) {
    InputText(p, posting::LineFields(row, {"A0712174"}), id, kProductIdLength);
    if (p.KeyCode > 1) return false;
    if (IsBlank(id)) continue;
    if (s.inventoryState != "-1") return true;
    p.files.slot(posting::slot::kItems).KeyText = id;
    const int st = FindKey(p, posting::slot::kItems, findmode::kExact);
    if (st == 0) return true;
    if (st != status::kKeyNotFound && st != status::kFileEmpty) RequireDone(p, st);
    ShowMessage(p, s.Script(posting::script::kItemNotFound));
  }
}

constexpr double kWholeExtension = 10000;  // 100 %
constexpr int kDiscountField = 6;

bool ProductLine(Posting& s, invoice::Line& line, int row) {
  Program& p = s.p;
  if (!ProductOfLine(s, row, line.itemCode)) return false;
  for (;;) {
    RunScreen(p,
              posting::LineFields(row, {"A2001146", "A2302039", "Q2711175", "Q3911176", "Q5512040",
                                        "Q6806178", "A7701179"}),
              {line.productCode, line.unitOfMeasure, line.ordered, line.shipped, line.price,
               line.discountPercent, line.taxable});
    if (p.KeyCode > 1) return false;
    if (!posting::LineChecked(s, line, 7)) continue;
    // The discount is kept in hundredths of a percent: more than the whole
    // extension would make the line a credit on an invoice.
    if (line.discountPercent >= 0 && line.discountPercent <= kWholeExtension) return true;
    ShowMessage(p, "DISCOUNT PERCENT MUST BE FROM 0 TO 100");
    SetStartField(p.console, kDiscountField);
  }
}

const posting::SecondHalf kJade81{kBanner,
                                  "JADE8.OVL",
                                  ProductInvoiceFileName,
                                  ProductInvoiceFileDescription,
                                  "PM",
                                  "170",
                                  true,
                                  InventoryItems,
                                  Header,
                                  8,
                                  12,
                                  12,
                                  ProductLine};

}  // namespace

void RunJade81(Program& p) {
  posting::RunSecondHalf(p, kJade81);
}

}  // namespace qm
