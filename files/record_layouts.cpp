// The registry of record layouts: every record unit's layout, by name. A new
// record unit adds its layout here.
#include <array>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/job_cost.h"
#include "files/module_systems.h"
#include "files/payroll.h"
#include "files/record.h"
#include "files/sales_tax.h"

namespace qm {

std::span<const RecordLayout* const> RecordLayouts() {
  static const std::array kLayouts = {
      &kCompanyHeaderLayout,  &kArSystemLayout,      &kCustomerLayout, &kSalesTaxLayout,
      &kGlDistributionLayout, &kGlSystemLayout,      &kApSystemLayout, &kInSystemLayout,
      &kPrSystemLayout,       &kFaSystemLayout,      &kJcSystemLayout, &kJobCostHeaderLayout,
      &kCostCodeLayout,       &kPayrollControlLayout};
  return kLayouts;
}

}  // namespace qm
