#pragma once
// Holds the notices (boxes with Ok alone) shown while it lives, in order, for the caller
// to tell, perhaps reworded; questions, value boxes and dialogs reach the Ui below at once.

#include <string>
#include <string_view>
#include <vector>

#include "platform/LayeredUi.h"

namespace corvane {

class HeldNotices final : public LayeredUi {
public:
    struct Notice {
        std::string caption, text;
    };

    int MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons) override
    {
        if (buttons != MessageButtons::Ok) {
            return LayeredUi::MessageBox(caption, text, buttons);
        }
        notices_.push_back({std::string(caption), std::string(text)});
        return IdOk;
    }

    const std::vector<Notice>& Notices() const { return notices_; }

private:
    std::vector<Notice> notices_;
};

// Shows held notices, in order, through the current Ui (once the holding one is gone).
inline void TellNotices(const std::vector<HeldNotices::Notice>& notices)
{
    for (const HeldNotices::Notice& notice : notices) {
        CurrentUi().MessageBox(notice.caption, notice.text, MessageButtons::Ok);
    }
}

} // namespace corvane
