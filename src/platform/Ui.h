#pragma once
// The program's window onto the user: message, question and value boxes, modal
// dialogs, file dialogs, the message pump and progress of long loops. Engines talk
// to the user only through this interface; the Qt implementation serves the
// program and a scripted one serves the tests.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QDialog;

namespace corvane {

// Button codes as the message boxes return them.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// YesNoSafeNo: a question whose Yes destroys something; Enter and Escape answer No.
enum class MessageButtons { Ok, YesNo, YesNoCancel, YesNoSafeNo };

class Ui {
public:
    virtual ~Ui() = default;

    // Modal message box; returns the button code pressed (IdCancel when closed).
    virtual int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) = 0;
    // One-line input box; nullopt when cancelled.
    virtual std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText) = 0;
    // Runs a dialog modally and returns its result (1 accepted, 2 cancelled, or the
    // code n >= 3 a dialog with more outcomes ended with).
    virtual int RunModal(QDialog& dialog) = 0;
    // File dialogs: the chosen path, empty when cancelled. `filter` as "Text (*.ext)|*.ext".
    virtual std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) = 0;
    virtual std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) = 0;
    // Long loops: let the window repaint, show a line of progress, show the hourglass.
    virtual void PumpMessages() = 0;
    virtual void ShowProgress(std::string_view text) = 0;
    virtual void SetBusy(bool busy) = 0;
    // Hands a file or web address to the desktop's default handler; false when it refuses.
    virtual bool OpenUrl(std::string_view url) = 0;
};

// The process-wide user interface; set once by the program or by a test fixture.
Ui& CurrentUi();
void SetCurrentUi(Ui* ui);
// False before the program or a test fixture set one: numeric engines then run silently.
bool HasCurrentUi();

// Hourglass for the lifetime of the object. One inside another leaves the cursor to the
// outermost, so a command of several long stages shows one hourglass from start to end.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    static int depth_;
};

// Paces a long loop's progress line and message pump by elapsed time: Due() is true
// once per interval, the first time an interval after the pacer was made, so loops
// shorter than that show nothing and long ones keep the window responsive.
class ProgressPacer {
public:
    ProgressPacer() : ProgressPacer(DefaultInterval()) {}
    explicit ProgressPacer(std::chrono::milliseconds interval)
        : interval_(interval), next_(std::chrono::steady_clock::now() + interval)
    {
    }
    bool Due();
    // True once Due() has been true.
    bool Reported() const { return reported_; }

    // The interval of pacers made without one: 16 ms; a test sets 0 to see every step.
    static std::chrono::milliseconds DefaultInterval();
    static void SetDefaultInterval(std::chrono::milliseconds interval);

private:
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point next_;
    bool reported_ = false;
};

inline void PumpMessages() { CurrentUi().PumpMessages(); }
inline void ShowProgress(std::string_view text) { CurrentUi().ShowProgress(text); }

// The shared boxes of the whole program.
void ShowSystemMessage(std::string_view text);     // "System Message", OK
int AskYesNo(std::string_view text);               // 6 Yes, 7 No
int AskYesNoSafeNo(std::string_view text);         // the same, with No as the default answer
int AskYesNoCancel(std::string_view text);         // 6 Yes, 7 No, 2 Cancel
// Input box with " " as default text. The answer (" " when cancelled, at most 255
// characters) lands in one shared buffer that the next call overwrites.
const char* AskValue(std::string_view caption, std::string_view prompt);

// A value box asked until its answer is taken. `refuses` judges each answer (nothing for
// Cancel) and says why it refuses one, returning true. A refused answer is asked for
// again in the box, shown there for the correction; Cancel, or the same refused answer
// again, ends the asking with the one message said.
struct BoxAnswer {
    enum class End { Taken, Cancelled, Repeated };
    End end = End::Cancelled;
    std::optional<std::string> text; // the answer taken; nothing for a Cancel taken
};
BoxAnswer AskUntilTaken(std::string_view caption, std::string_view prompt, std::string shown,
                        const std::function<bool(const std::optional<std::string>&)>& refuses);

} // namespace corvane
