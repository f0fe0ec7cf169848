// MOSS, the set-up of a service-charge run: checks that the A/R options allow
// a run, asks for its parameters and hands them to MOSS81, which computes,
// reviews and posts the charges. MOSS itself changes no data.
#pragma once

#include <string_view>

#include "files/ar_system.h"
#include "shared/frame.h"

namespace qm {

void RunMoss(Program& p);

namespace moss {

constexpr std::string_view kSecondHalf = "MOSS81.OVL";
// Longest billing period under the average daily balance method.
constexpr int kLongestAveragePeriod = 99;

// Why the options do not allow a run (checked before any question).
enum class OptionsRefusal { kNone, kNoCustomerType, kNoRates };
OptionsRefusal CheckChargeOptions(const ArOptions& o);

// A starting date is taken when it is before the ending date and, under the
// average daily balance method ('A'), at most 99 days before it.
bool StartingDateAccepted(int startingDate, int endingDate, char method);

}  // namespace moss
}  // namespace qm
