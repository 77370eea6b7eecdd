#pragma once
// A Ui that shows nothing, for the benchmarks: a design that meets a message goes on
// (the box answered at once, counted in `messages`, its text kept in `last`), so each
// measures the engine alone.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace corvane::bench {

class QuietUi final : public Ui {
public:
    int MessageBox(std::string_view, std::string_view text, MessageButtons) override
    {
        ++messages;
        last = std::string(text);
        return IdOk;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
    int RunModal(QDialog&) override { return IdCancel; }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}
    bool OpenUrl(std::string_view) override { return false; }
    std::string last;
    int messages = 0;
};

} // namespace corvane::bench
