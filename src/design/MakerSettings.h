#pragma once
// The maker's names as the logo and captions show them. Kept in one place so a
// rebranded build changes them here only.

#include <string>

namespace corvane {

struct MakerSettings {
    std::string shortName = "Bexlor";            // the logo shows it in capitals
    std::string companyForm = "Engineering, Inc."; // the small line under the logo
    std::string productPageUrl = "https://bexlor.example/products"; // Utilities > Search the Web
    // Title block of the outline drawings.
    std::string codeIdent = "0BX41";
    std::string street = "100 Example Way";
    std::string cityPostal = "Springfield, XX 00000";
    std::string telephone = "Tel: (000) 555-0100";
    std::string fax = "Fax: (000) 555-0101";
    std::string webAddress = "www.bexlor.example";
};

// The settings in use; defaults until something replaces them.
inline MakerSettings& CurrentMakerSettings()
{
    static MakerSettings settings;
    return settings;
}

} // namespace corvane
