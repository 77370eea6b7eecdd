/*
 * Keeps the process-wide Ui pointer and builds the shared boxes, busy cursor and progress pacing
 * on it. SetCurrentUi must run before anything here that shows a box or cursor, because CurrentUi
 * dereferences the pointer unchecked; HasCurrentUi is the test for callers that may run earlier.
 * Nested BusyCursor objects share one depth count, and only its moves between 0 and 1 reach the
 * Ui.
 */
#include "platform/Ui.h"
#include "platform/MessageCount.h"

#include <cstring>
#include <utility>

namespace corvane {
namespace {
Ui* currentUi = nullptr;
char valueBuffer[256];
std::chrono::milliseconds progressInterval{16};
} // namespace

Ui& CurrentUi() { return *currentUi; }
void SetCurrentUi(Ui* ui) { currentUi = ui; }
bool HasCurrentUi() { return currentUi != nullptr; }

namespace {
int systemMessages = 0;
} // namespace

void ShowSystemMessage(std::string_view text)
{
    ++systemMessages;
    CurrentUi().MessageBox("System Message", text, MessageButtons::Ok);
}

int SystemMessageCount() { return systemMessages; }

int AskYesNo(std::string_view text) { return CurrentUi().MessageBox("Select Yes or No", text, MessageButtons::YesNo); }

int AskYesNoSafeNo(std::string_view text)
{
    return CurrentUi().MessageBox("Select Yes or No", text, MessageButtons::YesNoSafeNo);
}

int AskYesNoCancel(std::string_view text)
{
    return CurrentUi().MessageBox("Select Yes or No or Cancel", text, MessageButtons::YesNoCancel);
}

int BusyCursor::depth_ = 0;

BusyCursor::BusyCursor()
{
    if (depth_++ == 0) {
        CurrentUi().SetBusy(true);
    }
}

BusyCursor::~BusyCursor()
{
    if (--depth_ == 0) {
        CurrentUi().SetBusy(false);
    }
}

bool ProgressPacer::Due()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < next_)
        return false;
    // Counted from now, not from the missed deadline, so a late call is not followed by a burst.
    // At 16 ms, a first call 50 ms in is due and the next falls at 66. An interval of 0 makes each
    // call due.
    next_ = now + interval_;
    reported_ = true;
    return true;
}

std::chrono::milliseconds ProgressPacer::DefaultInterval() { return progressInterval; }

void ProgressPacer::SetDefaultInterval(std::chrono::milliseconds interval) { progressInterval = interval; }

const char* AskValue(std::string_view caption, std::string_view prompt)
{
    const std::string answer = CurrentUi().InputBox(caption, prompt, " ").value_or(" ");
    // One byte is held back for the terminator: a 300-byte answer is cut to 255.
    const size_t n = std::min(answer.size(), sizeof valueBuffer - 1);
    std::memcpy(valueBuffer, answer.data(), n);
    valueBuffer[n] = '\0';
    return valueBuffer;
}

BoxAnswer AskUntilTaken(std::string_view caption, std::string_view prompt, std::string shown,
                        const std::function<bool(const std::optional<std::string>&)>& refuses)
{
    std::optional<std::string> refused;
    for (;;) {
        std::optional<std::string> typed = CurrentUi().InputBox(caption, prompt, shown);
        // After a refusal, Cancel ends here without reaching refuses, which would give a second
        // message. A Cancel at the first box does reach it and may be taken as an answer.
        if (refused && !typed)
            return {BoxAnswer::End::Cancelled, std::nullopt};
        // Only the latest refusal is compared: "x", "x" ends the asking, while "x", "y", "x" has
        // each one judged.
        if (refused && *typed == *refused)
            return {BoxAnswer::End::Repeated, std::nullopt}; // already said
        if (!refuses(typed))
            return {BoxAnswer::End::Taken, std::move(typed)};
        if (!typed)
            return {BoxAnswer::End::Cancelled, std::nullopt};
        refused = typed;
        shown = std::move(*typed);
    }
}

} // namespace corvane
