#pragma once
// What every file-reader harness shares: a scratch working folder, a fresh set of
// blocks per input, a user interface that answers nothing and clicks OK, byte
// snapshots of the design state, and the soundness checks made after each input.
// A failed check aborts, so libFuzzer keeps the input and the replay test fails.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fuzz {

using Input = std::span<const uint8_t>;

// Once per process: a private scratch folder becomes the working folder and HomeDir,
// and the silent user interface is installed. `withWidgets` also makes the
// offscreen QApplication the dialogs need.
void Prepare(bool withWidgets = false);

// Frees and allocates the eight blocks zero-filled, sets the default colours.
void FreshBlocks();

std::filesystem::path ScratchFile(std::string_view name);
// Writes `bytes` to the scratch file `name`, replacing what was there.
void WriteScratchFile(std::string_view name, std::string_view bytes);
void RemoveScratchFile(std::string_view name);

// The path the next open-file dialog answers with.
void AnswerOpenFileWith(const std::string& path);

// A 64-bit hash of the eight blocks and the process-wide colours, byte for byte:
// equal before and after when nothing changed (a change that kept it is 2^-64 likely).
size_t DesignStateHash();

// Aborts, naming what failed, unless `condition` holds.
void Check(bool condition, const char* what);

// Every double in the blocks is finite and every count lies within its array.
void CheckDesignStateSound();

// Between the files of one input. Not a bare NUL: a .spc holds one for a letter
// that was never set.
inline constexpr std::string_view PartSeparator{"\0\xff\0", 3};

// The input cut at PartSeparator into at most `count` parts (the last keeps the rest).
std::vector<std::string_view> SplitParts(Input data, size_t count);

inline std::string_view AsText(Input data)
{
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

} // namespace corvane::fuzz
