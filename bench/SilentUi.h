#pragma once
// A Ui that answers nothing: the benchmarked designs ask no question and show a
// message only when they fail, which a benchmark reports as an error.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace corvane::bench {

class SilentUi final : public Ui {
public:
    int messages = 0;
    int MessageBox(std::string_view, std::string_view, MessageButtons) override
    {
        ++messages;
        return IdOk;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override { return {}; }
    int RunModal(QDialog&) override { return IdCancel; }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}
    bool OpenUrl(std::string_view) override { return false; }
};

} // namespace corvane::bench
