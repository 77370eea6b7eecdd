#pragma once
// A Ui that a test scripts: it records every box, answers questions, value boxes and
// file dialogs from queues the test fills, runs a registered callback for each modal
// dialog by object name, and fails the test on any prompt nobody expected.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace corvane::testing {

struct ShownMessage {
    std::string caption;
    std::string text;
    MessageButtons buttons;
};

class ScriptedUi final : public Ui {
public:
    using DialogScript = std::function<int(QDialog&)>;

    // Script the next answers, in order; PressEnter answers with the box's default
    // button, as the platform's box does (the platform test checks that mapping).
    static constexpr int PressEnter = -1;
    void AnswerNext(int buttonCode) { answers_.push_back(buttonCode); }
    void TypeNext(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    void ChooseFileNext(std::string path) { files_.push_back(std::move(path)); }
    // Runs `script` whenever a dialog with this object name is shown modally; its
    // return value is the modal result (IdOk or IdCancel).
    void OnDialog(const std::string& objectName, DialogScript script) { dialogs_[objectName] = std::move(script); }
    void SetOpenUrlResult(bool result) { openUrlResult_ = result; }
    // A wander through windows the test does not know one by one: a question nobody
    // scripted takes the box's default button, a value box its default text, a file
    // dialog nothing, and a dialog with no script of its own runs `anyDialog`.
    void Wander(DialogScript anyDialog) { wander_ = std::move(anyDialog); }

    // What happened.
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    bool Showed(std::string_view text) const;
    std::string LastMessage() const { return messages_.empty() ? std::string() : messages_.back().text; }
    const std::vector<std::string>& OpenedUrls() const { return urls_; }
    const std::vector<std::string>& Progress() const { return progress_; }
    const std::vector<std::string>& ShownDialogs() const { return shownDialogs_; }
    // The text each value box offered before an answer, in order.
    const std::vector<std::string>& OfferedTexts() const { return offered_; }
    int PumpCount() const { return pumps_; }
    bool Busy() const { return busyDepth_ > 0; }
    // How often the hourglass came on.
    int BusyTurns() const { return busyTurns_; }
    void ClearMessages() { messages_.clear(); }
    // True when every scripted answer has been used.
    bool ScriptUsedUp() const { return answers_.empty() && inputs_.empty() && files_.empty(); }

    int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    int RunModal(QDialog& dialog) override;
    std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) override;
    std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) override;
    void PumpMessages() override { ++pumps_; }
    void ShowProgress(std::string_view text) override { progress_.emplace_back(text); }
    void SetBusy(bool busy) override
    {
        busyTurns_ += busy && busyDepth_ == 0 ? 1 : 0;
        busyDepth_ += busy ? 1 : -1;
    }
    bool OpenUrl(std::string_view url) override;

private:
    std::string NextFile(std::string_view caption);

    std::deque<int> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::string> files_;
    std::map<std::string, DialogScript> dialogs_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> urls_;
    std::vector<std::string> progress_;
    std::vector<std::string> shownDialogs_;
    std::vector<std::string> offered_;
    DialogScript wander_;
    bool openUrlResult_ = true;
    int pumps_ = 0;
    int busyDepth_ = 0;
    int busyTurns_ = 0;
};

} // namespace corvane::testing
