#pragma once
// Holds back the message boxes of whatever runs while it lives and keeps the first text
// (a paint must not open one; a trial run must not speak). Everything else reaches the
// program's Ui (the last text is kept too), unless the prompts are held too: then no dialog opens, a value box is
// cancelled and a question answered No.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace corvane {

class HeldMessages final : public Ui {
public:
    enum class Prompts { Pass, Hold };

    explicit HeldMessages(Prompts prompts = Prompts::Pass) : outer_(CurrentUi()), hold_(prompts == Prompts::Hold)
    {
        SetCurrentUi(this);
    }
    ~HeldMessages() override { SetCurrentUi(&outer_); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    const std::string& First() const { return first_; }
    const std::string& Last() const { return last_; }

    int MessageBox(std::string_view, std::string_view text, MessageButtons buttons) override
    {
        if (first_.empty())
            first_ = text;
        last_ = text;
        return hold_ && buttons != MessageButtons::Ok ? IdNo : IdOk;
    }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override
    {
        if (hold_)
            return std::nullopt;
        return outer_.InputBox(caption, prompt, defaultText);
    }
    int RunModal(QDialog& dialog) override { return hold_ ? IdCancel : outer_.RunModal(dialog); }
    std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return hold_ ? std::string() : outer_.OpenFileName(caption, folder, filter);
    }
    std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return hold_ ? std::string() : outer_.SaveFileName(caption, folder, filter);
    }
    void PumpMessages() override { outer_.PumpMessages(); }
    void ShowProgress(std::string_view text) override { outer_.ShowProgress(text); }
    void SetBusy(bool busy) override { outer_.SetBusy(busy); }
    bool OpenUrl(std::string_view url) override { return outer_.OpenUrl(url); }

private:
    Ui& outer_;
    bool hold_;
    std::string first_;
    std::string last_;
};

} // namespace corvane
