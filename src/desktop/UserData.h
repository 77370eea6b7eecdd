#pragma once
// The sender's contact details kept between runs in "user.dat": nine lines (company,
// name, address 1, address 2, city, state, country, telephone, mail address), each
// at most 79 characters.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

inline constexpr size_t UserDataFields = 9;
inline constexpr size_t UserDataLineLength = 79;

using UserData = std::array<std::string, UserDataFields>;

// The nine lines without their line ends, each cut to 79 characters; missing lines
// read as empty. Nothing when the file cannot be opened, nor when it is over the design
// files' size limit (then unread, with a message).
std::optional<UserData> ReadUserData(const std::filesystem::path& path);

// Writes the nine lines, each cut to 79 characters and ended by a line end, through a
// temporary beside the file. False when it cannot be written; the old file then stays.
bool WriteUserData(const std::filesystem::path& path, const UserData& data);

} // namespace corvane
