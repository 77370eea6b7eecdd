#pragma once
// Sets the progress interval of long loops for one test: 0 shows every step.
#include <chrono>

#include "platform/Ui.h"

namespace corvane::testing {

class ProgressIntervalScope {
public:
    explicit ProgressIntervalScope(std::chrono::milliseconds interval) : kept_(ProgressPacer::DefaultInterval())
    {
        ProgressPacer::SetDefaultInterval(interval);
    }
    ~ProgressIntervalScope() { ProgressPacer::SetDefaultInterval(kept_); }
    ProgressIntervalScope(const ProgressIntervalScope&) = delete;
    ProgressIntervalScope& operator=(const ProgressIntervalScope&) = delete;

private:
    std::chrono::milliseconds kept_;
};

} // namespace corvane::testing
