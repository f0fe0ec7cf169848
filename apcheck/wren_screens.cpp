/*
 * Loads the register's prompts into the program's script table, which must happen before a script
 * is run by its number.
 */
#include "apcheck/wren_screens.h"

namespace qm::wren {

void FillScripts(Program& p) {
  std::vector<std::string>& s = p.Script;
  // Script numbers start at 1, so entry 0 stays empty and five entries hold four scripts.
  s.resize(kScriptCount);
  s[kPlacePaper] = "[M0301KL]PLACE PAPER FOR CHECK REGISTER IN PRINTER<>";
  s[kPaperPrompt] = "[M0501KL]SET PAPER AT TOP OF FORM - PRESS 'ENTER'[H]<I054401>";
  s[kPrinting] = "[M1101KL]CHECK REGISTER PRINTING...<>";
  s[kRepeatQuestion] = "[M0901KL]RE-PRINT CHECK REGISTER (Y/N):[H]<Y093201>";
}

}  // namespace qm::wren
