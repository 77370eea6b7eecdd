#pragma once
// The first line of a placer's code file (Bandcode, lpcodes), read through the bounded
// whole-file reader: a device or a file over the readers' limit is refused with a
// message instead of being read.

#include <cstddef>
#include <string>

namespace corvane {

enum class CodeFileStatus { Missing, Refused, Read };

struct CodeFileLine {
    CodeFileStatus status = CodeFileStatus::Missing;
    std::string line;
};

// At most `limit` characters before the first '\n' (and '\r' where `carriageEnds`).
// A file over the limit shows "<name> is larger than 64 MB and was not read".
CodeFileLine ReadCodeFileLine(const std::string& path, size_t limit, bool carriageEnds);

} // namespace corvane
