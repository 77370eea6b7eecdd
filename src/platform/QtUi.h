#pragma once
// The program's Ui on Qt widgets.

#include "platform/Ui.h"

class QStatusBar;

namespace corvane {

class QtUi final : public Ui {
public:
    int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override;
    int RunModal(QDialog& dialog) override;
    std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) override;
    std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) override;
    void PumpMessages() override;
    void ShowProgress(std::string_view text) override;
    void SetBusy(bool busy) override;
    bool OpenUrl(std::string_view url) override;

    // Where progress text goes; null shows nothing.
    void SetStatusBar(QStatusBar* bar) { statusBar_ = bar; }

private:
    QStatusBar* statusBar_ = nullptr;
    int busyDepth_ = 0;
};

// Turns "Corvane Spec files (*.spc)|*.spc" into Qt's "Corvane Spec files (*.spc)".
std::string QtFileFilter(std::string_view filter);

// Numbers in every file and dialog use the C locale, whatever the user's locale.
void UseCNumericLocale();

} // namespace corvane
