// Writes the seed corpus of every harness from files the program itself writes (the
// starting design, unswept and swept, its Touchstone file, the colour set, the sender
// data) and from the project's fixtures. Run once by hand after a file format
// changes: fuzz_seed_corpus <fuzz/corpus folder> <tests/data folder> <data folder>.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "files/ColorSetFile.h"
#include "design/DefaultDesign.h"
#include "desktop/UserData.h"
#include "circuit/Sweep.h"
#include "circuit/Touchstone.h"
#include "files/DesignFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

fs::path corpus;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Seed(const std::string& reader, const std::string& name, const std::string& bytes)
{
    fs::create_directories(corpus / reader);
    std::ofstream(corpus / reader / name, std::ios::binary) << bytes;
}

std::string SavedSet()
{
    CopyText(DesignBaseName, fuzz::ScratchFile("seed").string());
    fuzz::Check(DesignFileSetIO(FileWrite), "seed design set written");
    std::string joined;
    for (const char* extension : {".spc", ".tem", ".net", ".dim", ".ana"}) {
        if (!joined.empty())
            joined += fuzz::PartSeparator;
        joined += ReadFile(fuzz::ScratchFile(std::string("seed") + extension));
    }
    return joined;
}

void SeedDesignSets(const fs::path& testData)
{
    fuzz::FreshBlocks();
    LoadDefaultDesign();
    Seed("DesignSet", "default-unswept", SavedSet());
    AnaBlock->PointCount = 41;
    fuzz::Check(SweepCircuit(), "seed sweep");
    const std::string set = SavedSet();
    Seed("DesignSet", "default-swept", set);
    // The .net fixtures in the place of the netlist.
    const auto members = fuzz::SplitParts({reinterpret_cast<const uint8_t*>(set.data()), set.size()}, 5);
    for (const char* fixture : {"design-crlf.net", "design-malformed.net"}) {
        std::string withNet;
        for (size_t k = 0; k < members.size(); ++k) {
            if (k > 0)
                withNet += fuzz::PartSeparator;
            withNet += k == 2 ? ReadFile(testData / fixture) : std::string(members[k]);
        }
        Seed("DesignSet", fixture, withNet);
    }

    const int ports = 2;
    std::string touchstone(1, static_cast<char>(ports - 2));
    touchstone += FormatTouchstone(std::span(AnaBlock->Point + 1, static_cast<size_t>(AnaBlock->PointCount)), ports,
                                   {"MHz", 1e6, 50});
    Seed("Touchstone", "default-swept.s2p", touchstone);
}

void SeedTouchstoneFixtures(const fs::path& testData)
{
    for (const auto& entry : fs::directory_iterator(testData)) {
        const int ports = TouchstonePortCount(entry.path().string());
        if (ports < TouchstoneMinReadPorts || ports > TouchstoneMaxReadPorts)
            continue;
        Seed("Touchstone", entry.path().filename().string(),
             std::string(1, static_cast<char>(ports - 2)) + ReadFile(entry.path()));
    }
}

void SeedSmallFiles(const fs::path& programData)
{
    SetDefaultColors();
    Seed("ColorSet", "defaults", ColorSetText());
    Seed("ColorSet", "explicit", "255,65280,16711680,0");

    const UserData sender{"Acme Microwave", "R. Engineer", "1 Main Street", "Suite 2", "Springfield",
                          "IL", "USA", "+1 555 0100", "r.engineer@example.com"};
    WriteUserData(fuzz::ScratchFile("user.dat"), sender);
    Seed("UserData", "sender", ReadFile(fuzz::ScratchFile("user.dat")));
    Seed("UserData", "crlf-short", "Acme\r\nName\r\n");

    Seed("MailSettings", "all-keys",
         "[Mail]\nProgram=/usr/sbin/sendmail\nQuoteMailbox=quotes@example.com\n"
         "SupportMailbox=support@example.com\nCommentMailbox=comments@example.com\n");
    Seed("MailSettings", "other-group", "[General]\nx=1\n[Mail]\nProgram=\"/usr/lib/sendmail\"\n");

    const std::string table = ReadFile(programData / "gval.dat");
    // order, termination ratio index, transfer type offset (Bessel, Gauss 6, Gauss 12)
    for (const auto& [order, ratio, type] : {std::array<int, 3>{3, 0, 0}, {4, 4, 0}, {5, 3, 1}, {6, 5, 2},
                                             {10, 7, 0}, {2, 1, 1}}) {
        std::string seed{static_cast<char>(order), static_cast<char>(ratio), static_cast<char>(type)};
        Seed("GValFile", "gval-" + std::to_string(order) + "-" + std::to_string(ratio) + "-" + std::to_string(type),
             seed + table);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus <corpus folder> <tests/data> <data>\n");
        return 2;
    }
    corpus = fs::absolute(argv[1]);
    const fs::path testData = fs::absolute(argv[2]);
    const fs::path programData = fs::absolute(argv[3]);
    fuzz::Prepare();
    SeedDesignSets(testData);
    SeedTouchstoneFixtures(testData);
    SeedSmallFiles(programData);
    FreeDesignBlocks();
    return 0;
}
