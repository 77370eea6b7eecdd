#pragma once
// A file of `bytes` zero bytes that takes no room on the disk (a hole), so that a
// reader's size limit can be tried on a gigabyte in no time.

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace corvane::testing {

inline std::filesystem::path MakeSparseFile(const std::filesystem::path& path, std::uintmax_t bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(path, bytes);
    return path;
}

// One byte over the largest file the readers take, and a gigabyte picked by mistake.
inline constexpr std::uintmax_t JustOverTheFileLimit = (std::uintmax_t{64} << 20) + 1;
inline constexpr std::uintmax_t OneGigabyte = std::uintmax_t{1} << 30;

} // namespace corvane::testing
