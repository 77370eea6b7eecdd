// The floors of the source tree: the ground folder includes only itself and the
// platform layer, nothing includes the roof but the entry function, no engine reaches
// up into the views, the numeric engines stay free of Qt, and synthesis and the
// resonator models never include each other.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// One directive as written: the target is neither resolved against the includer's folder nor
// checked to exist.
struct Include {
    std::string file;   // relative to src/
    std::string target; // the included path
    // True for "..." and false for <...>; only quoted targets can count as project includes.
    bool quoted;
};

// Reads the sources as plain text without preprocessing, so a directive inside an inactive #if
// branch counts too.
std::vector<Include> AllIncludes()
{
    const fs::path src = fs::path(CORVANE_SOURCE_DIR) / "src";
    // Group 1 is the opening delimiter and group 2 the path; anchoring at the line start keeps out
    // directives behind //.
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

// "design/forms/Helpers.h" gives "design". Without a slash, find returns npos and the whole string
// comes back, so "main.cpp" acts as its own folder.
std::string Folder(const std::string& path) { return path.substr(0, path.find('/')); }
bool IsForm(const std::string& file) { return file.find("/forms/") != std::string::npos; }

TEST(Layering, TheFloorsIncludeOnlyWhatIsBelowThem)
{
    const std::vector<Include> includes = AllIncludes();
    // An almost empty scan would pass every rule below without testing anything, so the test stops
    // here instead.
    ASSERT_GT(includes.size(), 500u);
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const std::string from = Folder(inc.file);
        const std::string to = inc.quoted ? Folder(inc.target) : std::string();
        // A quoted target without a slash names no folder, so the rules that test this flag pass
        // over it.
        const bool project = inc.quoted && inc.target.find('/') != std::string::npos;
        if (from == "design" && project && to != "design" && to != "platform")
            faults.push_back(inc.file + " -> " + inc.target);
        // One include can break several rules and is then listed more than once: design including
        // desktop fails here and in the check above.
        if (project && to == "desktop" && from != "desktop" && inc.file != "main.cpp")
            faults.push_back(inc.file + " -> " + inc.target);
        // The main.cpp exemption covers desktop only; forms in any folder may include views.
        if (project && to == "views" && from != "views" && !IsForm(inc.file))
            faults.push_back(inc.file + " -> " + inc.target);
        // The exemption is one-sided: forms under resonators may include synthesis, but forms
        // under synthesis may not include resonators.
        if ((from == "synthesis" && to == "resonators") || (from == "resonators" && to == "synthesis" && !IsForm(inc.file)))
            faults.push_back(inc.file + " -> " + inc.target);
        const bool qtFree = from == "circuit" || from == "files" || from == "synthesis" || from == "resonators" ||
                            from == "power";
        // rfind with position 0 matches only at the start, so this asks whether the target begins
        // with Q.
        if (qtFree && !IsForm(inc.file) && !inc.quoted && inc.target.rfind("Q", 0) == 0)
            faults.push_back(inc.file + " -> <" + inc.target + ">");
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// Every folder another folder includes, directly.
std::map<std::string, std::set<std::string>> FolderGraph(const std::vector<Include>& includes)
{
    // Only folders that include another become keys, so lookups must test contains before at.
    // Forms get no exemption here: their includes count as their folder's.
    std::map<std::string, std::set<std::string>> graph;
    for (const Include& inc : includes) {
        const bool project = inc.quoted && inc.target.find('/') != std::string::npos;
        const std::string from = Folder(inc.file);
        const std::string to = Folder(inc.target);
        if (project && from != to && inc.file != "main.cpp")
            graph[from].insert(to);
    }
    return graph;
}

// Depth-first walk over the graph; a folder reaches itself at once, even with no edges.
bool Reaches(const std::map<std::string, std::set<std::string>>& graph, const std::string& from,
             const std::string& to)
{
    std::set<std::string> seen;
    std::vector<std::string> open{from};
    while (!open.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        const std::string folder = open.back();
        open.pop_back();
        if (folder == to)
            return true;
        // A folder already seen is not expanded again, which ends the walk on a cycle.
        if (!seen.insert(folder).second || !graph.contains(folder))
            continue;
        open.insert(open.end(), graph.at(folder).begin(), graph.at(folder).end());
    }
    return false;
}

// A folder that includes another which leads back to it has no floor of its own.
TEST(Layering, NoFolderIncludesOneThatLeadsBackToIt)
{
    const auto graph = FolderGraph(AllIncludes());
    // A cycle a -> b -> c -> a is reported at each of its three edges, since every target leads
    // back to its includer.
    for (const auto& [from, targets] : graph)
        for (const std::string& to : targets)
            EXPECT_FALSE(Reaches(graph, to, from)) << from << " includes " << to << ", which leads back";
}

// The three pairs that once included each other, named so a regression reads plainly.
TEST(Layering, FormerMutualPairsGoOneWayOnly)
{
    const auto graph = FolderGraph(AllIncludes());
    // Looks at direct edges only, not at paths through other folders.
    const auto includes = [&](const std::string& a, const std::string& b) {
        return graph.contains(a) && graph.at(a).contains(b);
    };
    EXPECT_FALSE(includes("circuit", "files")) << "the safe file write lives on the ground floor";
    EXPECT_FALSE(includes("circuit", "views")) << "the main window hands the grid and trace dialogs in";
    EXPECT_FALSE(includes("synthesis", "approximation")) << "synthesis stands on prototype/, not the dialogs";
    // The one expected edge: with an empty graph the refusals around it would all pass, but this
    // would fail.
    EXPECT_TRUE(includes("synthesis", "prototype"));
    EXPECT_FALSE(includes("prototype", "synthesis"));
}

} // namespace
