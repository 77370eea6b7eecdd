#pragma once
// A Ui laid over the current one for as long as it lives: it becomes the current Ui, and
// whatever it does not take itself reaches the one below. Holding, recording and
// replaying Uis override only the calls they change.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace corvane {

class LayeredUi : public Ui {
public:
    LayeredUi() : below_(CurrentUi()) { SetCurrentUi(this); }
    ~LayeredUi() override { Lift(); }
    LayeredUi(const LayeredUi&) = delete;
    LayeredUi& operator=(const LayeredUi&) = delete;

    int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) override
    {
        return below_.MessageBox(caption, text, buttons);
    }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override
    {
        return below_.InputBox(caption, prompt, defaultText);
    }
    int RunModal(QDialog& dialog) override { return below_.RunModal(dialog); }
    std::string OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return below_.OpenFileName(caption, folder, filter);
    }
    std::string SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter) override
    {
        return below_.SaveFileName(caption, folder, filter);
    }
    void PumpMessages() override { below_.PumpMessages(); }
    void ShowProgress(std::string_view text) override { below_.ShowProgress(text); }
    void SetBusy(bool busy) override { below_.SetBusy(busy); }
    bool OpenUrl(std::string_view url) override { return below_.OpenUrl(url); }

protected:
    Ui& Below() const { return below_; }
    // Gives the current Ui back to the one below, before the end of this one's life too.
    void Lift()
    {
        if (laid_) {
            SetCurrentUi(&below_);
            laid_ = false;
        }
    }

private:
    Ui& below_;
    bool laid_ = true;
};

} // namespace corvane
