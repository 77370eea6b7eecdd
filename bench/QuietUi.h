#pragma once
// A Ui that shows nothing, for the benchmarks: a design that meets a message goes on
// (the box answered at once, counted in `messages`, its text kept in `last`), so each
// measures the engine alone.
#include <string>
#include <string_view>

#include "support/SilentUi.h"

namespace corvane::bench {

class QuietUi final : public testing::SilentUi {
public:
    int MessageBox(std::string_view, std::string_view text, MessageButtons) override
    {
        ++messages;
        last = std::string(text);
        return IdOk;
    }
    std::string last;
    int messages = 0;
};

} // namespace corvane::bench
