// Writes the seed corpus of every harness from files the program itself writes (the
// starting design, unswept and swept, its Touchstone file, the colour set, the sender
// data) and from the project's fixtures. Run once by hand after a file format
// changes: fuzz_seed_corpus <fuzz/corpus folder> <tests/data folder> <data folder>.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <QImage>
#include <QImageWriter>

#include "FuzzSupport.h"
#include "prototype/PolePlacer.h"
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

// Set once by main, as an absolute path, before the first call of Seed, which writes everything
// beneath it.
fs::path corpus;

// Binary mode keeps CRLF and NUL bytes as they are on disk, which the fixtures and design files
// need. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `reader` names the harness's own folder under the corpus, made on first use. A seed of the same
// name is replaced, so a second run refreshes the corpus instead of adding to it.
void Seed(const std::string& reader, const std::string& name, const std::string& bytes)
{
    fs::create_directories(corpus / reader);
    std::ofstream(corpus / reader / name, std::ios::binary) << bytes;
}

// Saves the current blocks as a file set in the scratch folder and joins the files into one input.
// The order of the extensions is part of the format: SeedDesignSets swaps the third part, the
// .net, by its position.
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

// The order matters: the unswept set is saved before the sweep fills the analysis block, and the
// Touchstone text at the end is made from the points that sweep left behind.
void SeedDesignSets(const fs::path& testData)
{
    fuzz::FreshBlocks();
    LoadDefaultDesign();
    Seed("DesignSet", "default-unswept", SavedSet());
    // Set before the sweep; the same count later sizes the span of points given to
    // FormatTouchstone.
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
            // Part 2 is the .net, counting .spc as 0 and .tem as 1; the other four stay as the
            // program wrote them.
            withNet += k == 2 ? ReadFile(testData / fixture) : std::string(members[k]);
        }
        Seed("DesignSet", fixture, withNet);
    }

    const int ports = 2;
    // The Touchstone harness reads its first byte as `data[0] % 3 + 2` ports, so the seed stores
    // ports less two: 0 here, which names the file data.s2p.
    std::string touchstone(1, static_cast<char>(ports - 2));
    // The sweep's points count from 1, so the span starts one past the array's beginning and
    // covers Point[1] to Point[41].
    touchstone += FormatTouchstone(std::span(AnaBlock->Point + 1, static_cast<size_t>(AnaBlock->PointCount)), ports,
                                   {"MHz", 1e6, 50});
    Seed("Touchstone", "default-swept.s2p", touchstone);
}

void SeedTouchstoneFixtures(const fs::path& testData)
{
    for (const auto& entry : fs::directory_iterator(testData)) {
        // The port count comes from the file's path; fixtures outside the reader's range, and so
        // other kinds of file in the folder, are passed over.
        const int ports = TouchstonePortCount(entry.path().string());
        if (ports < TouchstoneMinReadPorts || ports > TouchstoneMaxReadPorts)
            continue;
        Seed("Touchstone", entry.path().filename().string(),
             std::string(1, static_cast<char>(ports - 2)) + ReadFile(entry.path()));
    }
}

void SeedSmallFiles(const fs::path& programData)
{
    // ColorSetText takes no argument and writes the process-wide colours, so the defaults have to
    // be in place first.
    SetDefaultColors();
    Seed("ColorSet", "defaults", ColorSetText());
    Seed("ColorSet", "explicit", "255,65280,16711680,0");

    const UserData sender{"Acme Microwave", "R. Engineer", "1 Main Street", "Suite 2", "Springfield",
                          "IL", "USA", "+1 555 0100", "r.engineer@example.com"};
    WriteUserData(fuzz::ScratchFile("user.dat"), sender);
    Seed("UserData", "sender", ReadFile(fuzz::ScratchFile("user.dat")));
    // Two of the nine lines, ended by CRLF: covers both a short file and the stripping of carriage
    // returns.
    Seed("UserData", "crlf-short", "Acme\r\nName\r\n");

    Seed("MailSettings", "all-keys",
         "[Mail]\nProgram=/usr/sbin/sendmail\nQuoteMailbox=quotes@example.com\n"
         "SupportMailbox=support@example.com\nCommentMailbox=comments@example.com\n");
    Seed("MailSettings", "other-group", "[General]\nx=1\n[Mail]\nProgram=\"/usr/lib/sendmail\"\n");

    const std::string table = ReadFile(programData / "gval.dat");
    // order, termination ratio index, transfer type offset (Bessel, Gauss 6, Gauss 12)
    for (const auto& [order, ratio, type] : {std::array<int, 3>{3, 0, 0}, {4, 4, 0}, {5, 3, 1}, {6, 5, 2},
                                             {10, 7, 0}, {2, 1, 1}}) {
        // The braces build a string of exactly three characters, zero bytes included. The harness
        // takes them back off: {4, 4, 0} picks Ratios[4], a termination ratio of 1.0, and the
        // first transfer type.
        std::string seed{static_cast<char>(order), static_cast<char>(ratio), static_cast<char>(type)};
        Seed("GValFile", "gval-" + std::to_string(order) + "-" + std::to_string(ratio) + "-" + std::to_string(type),
             seed + table);
    }
}

// The placers' code files: the first bytes pick the run the harness brings to the
// element-code wait (see LpCodesFuzz.cpp and BandcodeFuzz.cpp).
void SeedCodeFiles()
{
    // Finite zeros and zeros at infinity, in the same order as Runs in LpCodesFuzz.cpp. The index
    // goes into the seed's first byte, so a change to one table needs the same change in the
    // other, or the codes no longer fit the run.
    const std::array<std::array<int, 2>, 6> lowpassRuns{{{1, 2}, {2, 3}, {3, 2}, {0, 5}, {1, 1}, {4, 4}}};
    for (size_t run = 0; run < lowpassRuns.size(); ++run) {
        const auto [finite, infinite] = lowpassRuns[run];
        // Numbers the four seeds of a run: 0 and 1 are the zeros-first codes with the top bit
        // clear and set, 2 and 3 the zeros-middle codes.
        int variant = 0;
        for (const auto& codes : {ZerosFirstCodes(finite, infinite), ZerosMiddleCodes(finite, infinite)}) {
            std::string text;
            for (const int code : codes)
                text += (text.empty() ? "" : ",") + std::to_string(code);
            // The top bit makes the harness use a termination ratio of 0.0 instead of 1.0, and the
            // low seven bits keep the run: run 3 gives 0x03 and 0x83. Where char is signed, '\x80'
            // widens with its upper bits set; the cast back to char drops them.
            for (const char termination : {'\x00', '\x80'})
                Seed("LpCodes", "run" + std::to_string(run) + "-" + std::to_string(variant++),
                     std::string(1, static_cast<char>(run | termination)) + text);
        }
    }
    // The run byte is built by count, since a "\0" literal converted to a string would come out
    // empty.
    Seed("LpCodes", "refused", std::string(1, '\0') + "0.0");
    Seed("LpCodes", "out-of-order", std::string(1, '\0') + "4,8,4\n8,4,3");

    // extreme-count pick, finite-zero pick (bit 7: single termination), codes
    const struct {
        // Kept apart from the text because a zero byte inside `codes` would end it early.
        char extremes, zeros;
        const char* codes;
    } bandpass[] = {{0, 0, "3 1 4 2"},          {0, '\x80', "4 1 3 2"},   {0, '\x80', "2 3 1 4\r\n"},
                    {1, 0, "3 1 4 3"},          {3, 0, "3 1 4 2 1 3 2 4"}, {0, 2, "3 5 8 1 4 2"},
                    {0, 2, "3 8 5 4 1 2"},      {0, 1, "3 8 1 4 2"},       {0, 0, "3 1 4 9"},
                    {5, 3, "1 5 8 5 2\n3 1 4 2"}};
    int k = 0;
    for (const auto& b : bandpass)
        Seed("Bandcode", "codes-" + std::to_string(k++), std::string{b.extremes, b.zeros} + b.codes);
}

// Equaliser data files: the first byte picks the frequency unit (bits 0-1: Hz, kHz,
// MHz, GHz) and the time unit (bits 2-3: dB, nSec, pSec, Sec).
void SeedEqualiserData()
{
    // 2 in bits 0-1 is MHz and 1 in bits 2-3 is nSec, together 6.
    const char mhzNs = 2 | (1 << 2);
    const char mhzDb = 2;
    Seed("EqualiserData", "delay", std::string(1, mhzNs) + "1880 2.5\n1890\t2.75\n\n1900 3.0\n");
    Seed("EqualiserData", "header-columns",
         std::string(1, mhzNs) + "Freq(MHz) Delay(nSec) Loss(dB)\r\n1880 2.5 -0.3\r\n1890 2.75 -0.2\r\n");
    Seed("EqualiserData", "comments", std::string(1, mhzNs) + "# sweep\nabc\n1880 2.5\n1890 2,5\n1900 +3e0 x\n");
    Seed("EqualiserData", "falling", std::string(1, mhzNs) + "1880 2.5\n1870 2.6\n");
    // Besides the written infinity, 1e999 is too large for a double and 1e-999 too small.
    Seed("EqualiserData", "not-finite", std::string(1, mhzNs) + "1880 2.5\n1890 inf\n1e999 1\n1e-999 1\n");
    std::string loss(1, mhzDb);
    // 101 rows from 100 to 200 MHz along a parabola: 0 dB at 150 and -0.01 * 50 * 50 / 25 = -1 dB
    // at both ends.
    for (int i = 0; i <= 100; ++i)
        loss += std::to_string(100 + i) + " " + std::to_string(-0.01 * (i - 50) * (i - 50) / 25.0) + "\n";
    Seed("EqualiserData", "loss-101", loss);
}

// Each call overwrites the same scratch picture and returns its bytes, so the result does not
// depend on the file afterwards.
std::string JpegOf(const QImage& image, bool progressive, bool optimized)
{
    const fs::path path = fuzz::ScratchFile("seed.jpg");
    QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
    writer.setQuality(75);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(optimized);
    // Without this stop, a failed write could pass off the previous call's picture as this one.
    fuzz::Check(writer.write(image), "seed picture written");
    return ReadFile(path);
}

// The About picture as shipped and small pictures in the codings libjpeg reads.
void SeedPictures(const fs::path& programData)
{
    Seed("AboutPicture", "about.jpg", ReadFile(programData / "about.jpg"));
    // The size keeps the gradient within a byte: x * 10 reaches 230 and y * 15 reaches 225.
    QImage colour(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgb(x * 10, y * 15, 255 - x * 10));
    Seed("AboutPicture", "baseline.jpg", JpegOf(colour, false, false));
    Seed("AboutPicture", "progressive.jpg", JpegOf(colour, true, false));
    Seed("AboutPicture", "optimized.jpg", JpegOf(colour, false, true));
    Seed("AboutPicture", "grey.jpg", JpegOf(colour.convertToFormat(QImage::Format_Grayscale8), false, false));
    const std::string whole = JpegOf(colour, false, false);
    // The first half of the bytes keeps the start of the file but ends before the picture does.
    Seed("AboutPicture", "truncated.jpg", whole.substr(0, whole.size() / 2));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus <corpus folder> <tests/data> <data>\n");
        return 2;
    }
    // The three folders are made absolute before Prepare changes the working folder; relative
    // arguments would otherwise point into the scratch folder.
    corpus = fs::absolute(argv[1]);
    const fs::path testData = fs::absolute(argv[2]);
    const fs::path programData = fs::absolute(argv[3]);
    fuzz::Prepare(true);
    SeedDesignSets(testData);
    SeedTouchstoneFixtures(testData);
    SeedSmallFiles(programData);
    SeedCodeFiles();
    SeedEqualiserData();
    SeedPictures(programData);
    // The blocks were allocated by FreshBlocks in SeedDesignSets, and are freed only once every
    // seeder is done.
    FreeDesignBlocks();
    return 0;
}
