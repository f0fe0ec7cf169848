// Another workstation changes a customer while a final run with review has it
// on screen: the customer is not charged, the run says so and goes on with
// the next customer. The keys come through a pipe, so the change can be made
// while the run waits at its review screen.
#include <gtest/gtest.h>

#include "servicecharges/moss81.h"
#include "servicecharges/run_parameters.h"
#include "shared/convert.h"
#include "tests/servicecharges/charge_fixture.h"
#include "tests/support/piped_session.h"

namespace qm::testing {
namespace {

// MOSS81 as MOSS hands a final run with review over.
Program FinalRunWithReview() {
  Program p = ChargeProgram("");
  moss::WriteRunParameters(ChargeRun(true, moss::kNoInvoices, true, false), p.common);
  return p;
}

// Another process changes the customer file.
void Change(const std::string& command, const std::string& id, const std::string& record = "") {
  RunRecordWriter(command, kCustomers, id, record);
}

// B00001 accepted and posted; R00001 on the review screen when it changes;
// both its charges accepted; R00002 (given a rate here: 70.00 for 30 days,
// 1.04) and R00003 accepted, whatever the search for the deleted R00001 left.
TEST(Moss81Concurrency, CustomerChangedOrDeletedDuringReviewIsNotCharged) {
  struct ChangeCase {
    const char* name;
    bool deleted;
  };
  for (const ChangeCase& c :
       {ChangeCase{"PostedByAnotherRun", false}, ChangeCase{"Deleted", true}}) {
    SCOPED_TRACE(c.name);
    ScopedDataDir dir;
    const MainCompany co;
    TestCustomer postedElsewhere = co.r1;
    postedElsewhere.lastServiceChargeDate = Day("12/22/26");
    TestCustomer r2 = co.r2;
    r2.chargeCode = '1';
    Change("rewrite", "R00002", CustomerBytes(r2));
    PipedProgram run(FinalRunWithReview(), RunMoss81);
    ASSERT_TRUE(run.Type("{ENTER}"));
    ASSERT_TRUE(ScreenHas(run.Screens().back(), "APPLIED TO INVOICE NO...: 000100"))
        << run.Screens().back();
    if (c.deleted) {
      Change("delete", "R00001");
    } else {
      Change("rewrite", "R00001", CustomerBytes(postedElsewhere));
    }
    ASSERT_TRUE(run.Type("{ENTER}{ENTER}"));
    EXPECT_TRUE(ScreenHas(run.Screens().back(),
                          "CUSTOMER R00001 CHANGED OR DELETED BY ANOTHER USER - NOT CHARGED"));
    EXPECT_EQ(run.Finish("{ENTER}{ENTER}{ENTER}").next, "HALL8.OVL");

    Records customers{{"B00001", Posted(co.b1, 345)}, {"B00002", CustomerBytes(co.b2)}};
    if (!c.deleted) customers.emplace_back("R00001", CustomerBytes(postedElsewhere));
    customers.emplace_back("R00002", Posted(r2, 104));  // the next number: 000042
    customers.emplace_back("R00003", Posted(co.r3, 493));
    EXPECT_EQ(KeyedRecords(kCustomers), customers);
    EXPECT_EQ(OfType(KeyedRecords(kItems), 'V'),
              (Records{ChargeItem("B00001", "000041", 345), ChargeItem("R00002", "000042", 104),
                       ChargeItem("R00003", "000043", 493)}));
  }
}

}  // namespace
}  // namespace qm::testing
