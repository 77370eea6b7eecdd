#pragma once
// A Ui that shows nothing and asks nobody, for runs of the engine alone (tests,
// benchmarks, tools): a box answers OK, a value box and a file dialog nothing, a modal
// dialog Cancel, and no address opens. Derive from it to keep or answer what a run
// wants to see.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace corvane::testing {

class SilentUi : public Ui {
public:
    int MessageBox(std::string_view, std::string_view, MessageButtons) override { return IdOk; }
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
};

} // namespace corvane::testing
