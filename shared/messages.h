// Message boxes and confirmations: problems are shown in the window-10 box
// near the bottom of the screen and wait for ENTER (or a Y/N answer).
#pragma once

#include <string>
#include <string_view>

#include "shared/frame.h"

namespace qm {

// "PRESS ◄──┘ TO CONTINUE" in the PC character set.
extern const std::string kPressEnterPrompt;
extern const std::string kMessageBox;  // "101015052275<>"

void ShowMessage(Program& p, std::string_view text);
// Three lines; the third carries its own field list: an I field makes it an
// acknowledgement, a Y field a question whose answer lands in AnswerFlag.
void ShowMessage3(Program& p, std::string_view line1, std::string_view line2,
                  std::string_view line3);

// A Y/N question (a Y field script) in the message box below one or two
// lines, preset to N; true for Y, false for N or ESC.
bool ConfirmedInBox(Program& p, std::string_view line1, std::string_view line2,
                    std::string_view question);
bool ConfirmedInBox(Program& p, std::string_view line1, std::string_view question);

// Runs a one-field script on value. With allowedValues empty it ends after
// one entry; otherwise the entry must be one of the consecutive codes of
// `length` characters in allowedValues, and ChoiceNo tells which (1-based).
// KeyCode > 1 ends it at once with the value as typed.
void InputText(Program& p, std::string_view script, std::string& value, int length,
               std::string_view allowedValues = {});

// A Y/N question: returns the flag (-1 yes, 0 no) and leaves KeyCode.
int AskYesNo(Program& p, std::string_view script, int preset);

}  // namespace qm
