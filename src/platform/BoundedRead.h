#pragma once
// The one bounded read of a whole file, below every floor that reads one: at most a
// given number of bytes whatever the file is (a device or an endless pipe included),
// and no endless wait on a pipe or device whose writer holds it open and writes nothing.

#include <cstddef>
#include <optional>
#include <string>

namespace corvane::platform {

// How long a pipe or device may stay silent before its reading is given up.
inline constexpr int SilentReadSeconds = 2;

struct BoundedText {
    std::optional<std::string> text; // nullopt when it cannot be opened or read
    bool silent = false;             // nothing came within SilentReadSeconds
};

// The file's bytes, at most `maxBytes` of them (a longer file is cut there). A pipe
// without a writer reads as empty; one whose writer sends nothing for
// SilentReadSeconds is refused as silent, as is one still sending after ten times that.
BoundedText ReadBounded(const std::string& path, size_t maxBytes);

} // namespace corvane::platform
