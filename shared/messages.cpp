/*
 * Shows message boxes and runs one-field prompts, with the outcome passed back through Program.
 * ConfirmedInBox goes through ShowMessage3, which takes its path from the field list in the third
 * line, and then reads AnswerFlag and KeyCode. A help number in HelpNo must be set before the box
 * is opened; it serves that one box and is cleared when the box closes.
 */
#include "shared/messages.h"

#include <cctype>

namespace qm {

// The ENTER key drawn with the PC characters 17, 196, 196 and 217.
const std::string kPressEnterPrompt = "PRESS \x11\xC4\xC4\xD9 TO CONTINUE";
const std::string kMessageBox = "101015052275<>";

namespace {

// "<I043601>" or, with a message number, "<I043601" + number + ">".
std::string AcknowledgeField(const std::string& helpNo) {
  return helpNo.empty() ? "<I043601>" : "<I043601" + helpNo + ">";
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: toupper is undefined for a negative char, and PC characters above 127 may be
  // negative.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

void ShowMessage(Program& p, std::string_view text) {
  OpenBox(p.console, kMessageBox);
  RunScreen(p, "[W10M0202KHB]" + std::string(text) + "<>");
  std::string answer;
  InputText(p, "[W10M0402KH]" + kPressEnterPrompt + AcknowledgeField(p.HelpNo), answer, 1);
  CloseBox(p.console, kMessageBox);
  p.HelpNo.clear();
}

void ShowMessage3(Program& p, std::string_view line1, std::string_view line2,
                  std::string_view line3) {
  OpenBox(p.console, kMessageBox);
  RunScreen(p, "[W10M0102KH]" + std::string(line1) + "<>");
  RunScreen(p, "[W10M0302KH]" + std::string(line2) + "<>");
  std::string third(line3);
  // The help number goes in before the closing ">", which must be the last character: "<I043601>"
  // with help number 12 becomes "<I04360112>".
  if (!p.HelpNo.empty() && !third.empty())
    third = third.substr(0, third.size() - 1) + p.HelpNo + ">";
  const std::string script = (line2.empty() ? "[W10M0302KBH]" : "[W10M0502KBH]") + third;
  const auto open = third.find('<');
  if (open != std::string::npos && open + 1 < third.size() && third[open + 1] == 'I') {
    std::string answer;
    InputText(p, script, answer, 1);
  } else {
    RunScreen(p, script, {p.AnswerFlag});
  }
  CloseBox(p.console, kMessageBox);
  p.HelpNo.clear();
}

void InputText(Program& p, std::string_view script, std::string& value, int length,
               std::string_view allowedValues) {
  const auto width = static_cast<std::size_t>(length);
  // With codes given, the caller's value is replaced by the first code as the preset. Without
  // them, a value of the wrong size is blanked, not padded.
  if (!allowedValues.empty()) {
    value = std::string(allowedValues.substr(0, width));
  } else if (value.size() != width) {
    value.assign(width, ' ');
  }
  for (;;) {
    RunScreen(p, script, {value});
    if (p.KeyCode > 1 || allowedValues.empty()) return;
    // The entry counts only where it stands at a code boundary; small letters
    // match the capitals of the codes.
    for (std::size_t at = 0; at + width <= allowedValues.size(); at += width) {
      // With codes "ABCD" of length 2, "cd" is returned as "CD" with ChoiceNo 2, while "bc" is
      // asked again.
      if (SameIgnoringCase(allowedValues.substr(at, width), value.substr(0, width))) {
        value = std::string(allowedValues.substr(at, width));
        p.ChoiceNo = static_cast<int>(at / width) + 1;
        return;
      }
    }
  }
}

bool ConfirmedInBox(Program& p, std::string_view line1, std::string_view line2,
                    std::string_view question) {
  // Cleared first, so that N is the preset and a yes from an earlier question cannot count here.
  p.AnswerFlag = 0;
  ShowMessage3(p, line1, line2, question);
  return p.KeyCode <= 1 && p.AnswerFlag != 0;
}

bool ConfirmedInBox(Program& p, std::string_view line1, std::string_view question) {
  return ConfirmedInBox(p, line1, "", question);
}

int AskYesNo(Program& p, std::string_view script, int preset) {
  int flag = preset;
  RunScreen(p, script, {flag});
  return flag;
}

}  // namespace qm
