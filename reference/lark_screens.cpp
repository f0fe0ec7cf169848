/*
 * Fills p.Script with the distribution screens, which lark.cpp runs by number.
 */
#include "reference/lark_screens.h"

#include <string>

namespace qm::lark {

void FillScripts(Program& p) {
  using namespace reference::codescript;
  // Must come first: it sizes p.Script to kScriptCount, so that the indexes below exist.
  reference::FillCycleScripts(p, kScriptCount);
  std::vector<std::string>& s = p.Script;
  s[kCodeEntry] = "[M0301KL]DISTRIBUTION CODE:[M0024H]('ESC' TO END)<C002001180>";
  s[kCodeShown] = "[M0301KL]DISTRIBUTION CODE:[M0024H]('ESC' TO END)<c002001!";
  s[kLabels] = "[M0340ZM0501ZL]" + std::string(kFieldLabels[0]) + "[M0601]" +
               std::string(kFieldLabels[1]) + "[M0701]" + std::string(kFieldLabels[2]) + "[M0901]" +
               std::string(kUseLabel) + "<>";
  s[kAddQuestion] = "[M0340HB]CODE NOT ON FILE  ADD (Y/N):<Y006901184>";
  s[kEdit] = "[H]<N052106181N062106182A072110183>";
  // Has the fields of kEdit in the same order, since both scripts run with the same variables.
  s[kShow] = "[H]<n052106n062106a072110!";
  s[kUse] = "[M0921Z]";
}

}  // namespace qm::lark
