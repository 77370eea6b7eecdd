#pragma once
// A Ui that shows nothing, for the benchmarks: a design that meets a message goes on
// (the box answered at once, counted in `messages`, its text kept in `last`), so each
// measures the engine alone.
#include <string>
#include <string_view>

#include "design/Blocks.h"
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

// One benchmark's run: its quiet Ui current while it lasts, the design blocks it
// allocated freed at its end.
class QuietRun {
public:
    QuietRun() { SetCurrentUi(&ui); }
    ~QuietRun()
    {
        FreeDesignBlocks();
        SetCurrentUi(nullptr);
    }
    QuietRun(const QuietRun&) = delete;
    QuietRun& operator=(const QuietRun&) = delete;

    QuietUi ui;
};

} // namespace corvane::bench
