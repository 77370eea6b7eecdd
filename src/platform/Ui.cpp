#include "platform/Ui.h"

#include <cstring>

namespace corvane {
namespace {
Ui* currentUi = nullptr;
char valueBuffer[256];
} // namespace

Ui& CurrentUi() { return *currentUi; }
void SetCurrentUi(Ui* ui) { currentUi = ui; }

void ShowSystemMessage(std::string_view text) { CurrentUi().MessageBox("System Message", text, MessageButtons::Ok); }

int AskYesNo(std::string_view text) { return CurrentUi().MessageBox("Select Yes or No", text, MessageButtons::YesNo); }

int AskYesNoCancel(std::string_view text)
{
    return CurrentUi().MessageBox("Select Yes or No or Cancel", text, MessageButtons::YesNoCancel);
}

const char* AskValue(std::string_view caption, std::string_view prompt)
{
    const std::string answer = CurrentUi().InputBox(caption, prompt, " ").value_or(" ");
    const size_t n = std::min(answer.size(), sizeof valueBuffer - 1);
    std::memcpy(valueBuffer, answer.data(), n);
    valueBuffer[n] = '\0';
    return valueBuffer;
}

} // namespace corvane
