#pragma once
// The maker's names as the logo and captions show them. Kept in one place so a
// rebranded build changes them here only.

#include <string>

namespace corvane {

struct MakerSettings {
    std::string shortName = "Bexlor";            // the logo shows it in capitals
    std::string companyForm = "Engineering, Inc."; // the small line under the logo
    std::string productPageUrl = "https://bexlor.example/products"; // Utilities > Search the Web
};

// The settings in use; defaults until something replaces them.
inline MakerSettings& CurrentMakerSettings()
{
    static MakerSettings settings;
    return settings;
}

} // namespace corvane
