// The floors of the source tree: the ground folder includes only itself and the
// platform layer, nothing includes the roof but the entry function, no engine reaches
// up into the views, the numeric engines stay free of Qt, and synthesis and the
// resonator models never include each other.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;   // relative to src/
    std::string target; // the included path
    bool quoted;
};

std::vector<Include> AllIncludes()
{
    const fs::path src = fs::path(CORVANE_SOURCE_DIR) / "src";
    const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, pattern))
                found.push_back({fs::relative(entry.path(), src).generic_string(), m[2], m[1] == "\""});
    }
    return found;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find('/')); }
bool IsForm(const std::string& file) { return file.find("/forms/") != std::string::npos; }

TEST(Layering, TheFloorsIncludeOnlyWhatIsBelowThem)
{
    const std::vector<Include> includes = AllIncludes();
    ASSERT_GT(includes.size(), 500u);
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const std::string from = Folder(inc.file);
        const std::string to = inc.quoted ? Folder(inc.target) : std::string();
        const bool project = inc.quoted && inc.target.find('/') != std::string::npos;
        if (from == "design" && project && to != "design" && to != "platform")
            faults.push_back(inc.file + " -> " + inc.target);
        if (project && to == "desktop" && from != "desktop" && inc.file != "main.cpp")
            faults.push_back(inc.file + " -> " + inc.target);
        if (project && to == "views" && from != "views" && !IsForm(inc.file))
            faults.push_back(inc.file + " -> " + inc.target);
        if ((from == "synthesis" && to == "resonators") || (from == "resonators" && to == "synthesis" && !IsForm(inc.file)))
            faults.push_back(inc.file + " -> " + inc.target);
        const bool qtFree = from == "circuit" || from == "files" || from == "synthesis" || from == "resonators" ||
                            from == "power";
        if (qtFree && !IsForm(inc.file) && !inc.quoted && inc.target.rfind("Q", 0) == 0)
            faults.push_back(inc.file + " -> <" + inc.target + ">");
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

} // namespace
