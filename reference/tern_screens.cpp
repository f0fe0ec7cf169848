/*
 * Fills p.Script with the sales tax screens, which tern.cpp runs by number.
 */
#include "reference/tern_screens.h"

#include <string>

namespace qm::tern {

void FillScripts(Program& p) {
  using namespace reference::codescript;
  // Must come first, as it sizes p.Script for the indexes below.
  reference::FillCycleScripts(p, kScriptCount);
  std::vector<std::string>& s = p.Script;
  s[kCodeEntry] = "[M0301KL]SALES TAX CODE...:[M0024H]('ESC' TO END)<A002003186>";
  s[kCodeShown] = "[M0301KL]SALES TAX CODE...:[M0024H]('ESC' TO END)<a002003!";
  s[kLabels] = "[M0340ZM0501ZL]" + std::string(kDescriptionLabel) +
               "[M0720]TAX RATE (%)[M0735]G/L ACCOUNT (CREDITED)[M0801]" +
               std::string(kRateLabels[0]) + "[M0901]" + std::string(kRateLabels[1]) + "[M1001]" +
               std::string(kRateLabels[2]) + "<>";
  s[kAddQuestion] = "[M0340HB]CODE NOT ON FILE  ADD (Y/N):<Y006901184>";
  // The description comes first and the rates follow; kShow keeps this order because both scripts
  // run with the same variables.
  s[kEdit] = "[H]<A052025187Q082306188Q092306188Q102306188>";
  s[kShow] = "[H]<a052025q082306q092306q102306!";
  // These three are only beginnings: ShowTaxAccounts adds the text and the closing "<>". They
  // stand in the order state, county, city.
  s[kFirstAccount] = "[M0835Z]";
  s[kFirstAccount + 1] = "[M0935Z]";
  s[kFirstAccount + 2] = "[M1035Z]";
}

}  // namespace qm::tern
