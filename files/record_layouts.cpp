// The registry of record layouts: every record unit's layout, by name. A new
// record unit adds its layout here.
#include <array>

#include "files/ap_system.h"
#include "files/ap_transaction.h"
#include "files/ap_vendor.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/gl_transfer.h"
#include "files/job_cost.h"
#include "files/module_systems.h"
#include "files/payroll.h"
#include "files/record.h"
#include "files/sales_tax.h"
#include "files/service_item.h"
#include "files/temp_invoice.h"

namespace qm {

// FindRecordLayout walks this list from the front and returns the first layout whose name matches,
// so names must be unique or the later layout cannot be found.
std::span<const RecordLayout* const> RecordLayouts() {
  // Static because the returned span does not own the array, which must outlive the call. The
  // length is deduced from the entries, so adding one needs no count. Only addresses are stored,
  // so building the list reads nothing from the layouts.
  static const std::array kLayouts = {
      &kCompanyHeaderLayout,     &kArSystemLayout,       &kCustomerLayout,
      &kSalesTaxLayout,          &kGlDistributionLayout, &kApSystemLayout,
      &kApVendorLayout,          &kApTransactionLayout,  &kItemLayout,
      &kInvoiceHeaderLayout,     &kInvoiceTermsLayout,   &kInvoiceChargeLineLayout,
      &kInvoiceMemoLineLayout,   &kGlTransferLayout,     &kServiceItemLayout,
      &kInvoiceShipToLineLayout, &kGlSystemLayout,       &kInSystemLayout,
      &kPrSystemLayout,          &kFaSystemLayout,       &kJcSystemLayout,
      &kJobCostHeaderLayout,     &kCostCodeLayout,       &kPayrollControlLayout};
  return kLayouts;
}

}  // namespace qm
