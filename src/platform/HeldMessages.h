#pragma once
// Holds back the message boxes of whatever runs while it lives and keeps the first text
// (a paint must not open one; a trial run must not speak). Everything else reaches the
// program's Ui (the last text is kept too), unless the prompts are held too: then no dialog opens, a value box is
// cancelled and a question answered No.

#include <optional>
#include <string>
#include <string_view>

#include "platform/LayeredUi.h"

namespace corvane {

class HeldMessages final : public LayeredUi {
public:
    enum class Prompts { Pass, Hold };

    explicit HeldMessages(Prompts prompts = Prompts::Pass) : hold_(prompts == Prompts::Hold) {}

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
        return LayeredUi::InputBox(caption, prompt, defaultText);
    }
    int RunModal(QDialog& dialog) override { return hold_ ? IdCancel : LayeredUi::RunModal(dialog); }
    std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return hold_ ? std::string() : LayeredUi::OpenFileName(caption, folder, filter);
    }
    std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return hold_ ? std::string() : LayeredUi::SaveFileName(caption, folder, filter);
    }

private:
    bool hold_;
    std::string first_;
    std::string last_;
};

} // namespace corvane
