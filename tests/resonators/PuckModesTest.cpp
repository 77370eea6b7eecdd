// The puck solver's mode sequence, names and conductor Q against finite elements over
// the whole axisymmetric cavity (tests/data/puck_fem.txt, made by puck_fem.py beside
// it): a second method that shares nothing with mode matching, whose wall-loss Q comes
// from the same field it solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resonators/PuckSolver.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

constexpr double Mm = 1.0 / 25.4;  // inches per mm
constexpr double SilverK = 617283.9506172839;

struct FemMode {
    double fGHz = 0.0;
    std::string name;
    double qTimesSkinDepth = 0.0;  // mm
    double share = 1.0;            // of the azimuthal field's energy inside the puck
};

struct FemGeometry {
    std::string name;
    PuckInputs in;
    std::map<std::string, std::vector<FemMode>> modes;  // by family, lowest first
};

// The fixtures write a name's spaces as underscores.
std::string Spaced(std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

PuckInputs CavityInputs(std::istringstream& f, std::string& name)
{
    PuckInputs in;
    double dia, ht, er, hole, mount, cavDia, cavHt, floor;
    int plates;
    f >> name >> dia >> ht >> er >> hole >> mount >> cavDia >> cavHt >> floor >> plates;
    in.puckDia = dia * Mm;
    in.puckHt = ht * Mm;
    in.puckEr = er;
    in.puckId = hole * Mm;
    in.mountEr = mount;
    in.cavDia = cavDia * Mm;
    in.cavHt = cavHt * Mm;
    in.puckToFloor = floor * Mm;
    in.puckToTuning = (cavHt - ht - floor) * Mm;
    in.modes = 16;
    in.courtney = plates != 0;
    return in;
}

std::vector<FemGeometry> ReadFixture()
{
    std::ifstream file(testing::DataFile("puck_fem.txt"));
    std::vector<FemGeometry> out;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "geometry") {
            FemGeometry g;
            g.in = CavityInputs(f, g.name);
            out.push_back(g);
        } else if (kind == "mode") {
            std::string geometry, family;
            int order;
            FemMode m;
            f >> geometry >> family >> order >> m.fGHz >> m.name >> m.qTimesSkinDepth >> m.share;
            m.name = Spaced(m.name);
            out.back().modes[family].push_back(m);
        }
    }
    return out;
}

double SkinDepthMm(double fGHz) { return 5.0 / (std::numbers::pi * std::sqrt(SilverK * fGHz)); }

TEST(PuckModes, LowestModesOfEachFamilyInOrderWithTheirNamesAndConductorQ)
{
    // Tolerances: the fundamentals 0.5 % (TE) and 1 % (TM), the field's corners at the
    // puck's edges converge slowest in TM; the finite elements are extrapolated to about
    // 1e-4 and sixteen axial modes bring mode matching within 0.2 % of them for the
    // higher modes (1 % allowed).
    const std::vector<FemGeometry> geometries = ReadFixture();
    ASSERT_GE(geometries.size(), 3u);
    int conductorQChecks = 0;
    for (const FemGeometry& g : geometries)
        for (const bool tm : {false, true}) {
            const auto& reference = g.modes.at(tm ? "TM" : "TE");
            PuckInputs in = g.in;
            in.tm = tm;
            PuckSolverState s;
            PreparePuckState(in, s);
            int status = SolvePuckLowestMode(s);
            // Calc passes over the cavity's modes (under half the energy inside the
            // puck) and those without a turn inside the puck (between plates, the
            // plates' own wave guided out to the far wall).
            std::size_t first = 0;
            while (reference[first].name[3] == '0' || reference[first].share < 0.5) ++first;
            {
                SCOPED_TRACE(g.name + (tm ? " TM Calc" : " TE Calc"));
                ASSERT_EQ(status, PuckConverged);
                EXPECT_NEAR(s.FreqGHz, reference[first].fGHz, (tm ? 0.01 : 0.005) * reference[first].fGHz);
                EXPECT_EQ(s.ModeName, reference[first].name);
            }
            // NextMode from below the lowest mode in a cavity, from Calc's between plates.
            std::size_t k = first;
            if (!g.in.courtney && first > 0) {
                s.FreqGHz = 0.9 * reference[0].fGHz;
                status = SolvePuckNextMode(s);
                k = 0;
            }
            for (; k < reference.size(); ++k) {
                SCOPED_TRACE(g.name + (tm ? " TM " : " TE ") + std::to_string(k + 1));
                ASSERT_EQ(status, PuckConverged);
                const double f = s.FreqGHz;
                int named = PuckConverged;
                NamePuckMode(s, named);
                const double tolerance = k == 0 ? (tm ? 0.01 : 0.005) : 0.01;
                EXPECT_NEAR(f, reference[k].fGHz, tolerance * reference[k].fGHz);
                EXPECT_EQ(s.ModeName, reference[k].name);
                if (!g.in.courtney) {
                    EXPECT_NEAR(s.EnergyInPuck, reference[k].share, 0.05);
                }
                if (reference[k].qTimesSkinDepth > 0.0) {
                    // Conductor Q: the reference integrates |H_t|^2 over side wall, floor
                    // and lid of its own field; the two fields agree to well under 1 %,
                    // the wall integrals to a few per cent (mode matching's field near
                    // the puck's corners), so 10 %.
                    const double q = PuckConductorQ(s, SilverK);
                    const double expected = reference[k].qTimesSkinDepth / SkinDepthMm(f);
                    EXPECT_NEAR(q, expected, 0.1 * expected);
                    ++conductorQChecks;
                }
                s.FreqGHz = f;
                if (k + 1 < reference.size()) status = SolvePuckNextMode(s);
            }
        }
    EXPECT_GE(conductorQChecks, 6);  // the lowest TE and TM mode of every cavity
}

// Cavities 26, 32 and 40 mm across and 12 mm high around a puck 10 x 4 mm, er 38,
// centred (tests/data/puck_fem_large.txt, made by puck_fem_large.py): the cavity's
// own modes come below and between the puck's.
struct LargeMode {
    double fGHz = 0.0;
    double share = 0.0;  // of the azimuthal field's energy inside the puck
    std::string name;
};

struct LargeCavity {
    std::string name;
    PuckInputs in;
    std::map<std::string, std::vector<LargeMode>> modes;
};

std::vector<LargeCavity> ReadLargeCavities()
{
    std::ifstream file(testing::DataFile("puck_fem_large.txt"));
    std::vector<LargeCavity> out;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "geometry") {
            LargeCavity c;
            c.in = CavityInputs(f, c.name);
            out.push_back(c);
        } else if (kind == "mode") {
            std::string geometry, family;
            int order;
            double other;
            LargeMode m;
            f >> geometry >> family >> order >> m.fGHz >> m.share >> other >> m.name;
            m.name = Spaced(m.name);
            out.back().modes[family].push_back(m);
        }
    }
    return out;
}

TEST(PuckModes, CalcInALargeCavityReturnsThePucksModeNotTheCavitys)
{
    // The lowest mode of the family with at least half its energy inside the puck. The
    // finite elements are extrapolated to about 1e-4 and eight axial modes (the fewest
    // that keep the test light) bring mode matching to 1e-4 of them: 0.1 %. The energy
    // share: 0.03 (the field of eight axial modes near the puck's corners).
    const std::vector<LargeCavity> cavities = ReadLargeCavities();
    ASSERT_EQ(cavities.size(), 3u);
    for (const LargeCavity& c : cavities)
        for (const bool tm : {true, false}) {
            if (!tm && c.name != "large40") continue;  // the puck's TE01delta comes first in every one
            SCOPED_TRACE(c.name + (tm ? " TM" : " TE"));
            const auto& reference = c.modes.at(tm ? "TM" : "TE");
            const auto expected = std::find_if(reference.begin(), reference.end(),
                                               [](const LargeMode& m) { return m.share >= 0.5; });
            ASSERT_NE(expected, reference.end());
            PuckInputs in = c.in;
            in.tm = tm;
            in.modes = 8;
            PuckSolverState s;
            PreparePuckState(in, s);
            ASSERT_EQ(SolvePuckLowestMode(s), PuckConverged);
            EXPECT_NEAR(s.FreqGHz, expected->fGHz, 0.001 * expected->fGHz);
            EXPECT_EQ(s.ModeName, expected->name);
            EXPECT_EQ(s.ModeName, tm ? "TM01delta" : "TE01delta");
            EXPECT_NEAR(s.EnergyInPuck, expected->share, 0.03);
        }
}

TEST(PuckModes, NextModeNamesEveryModeByWhereItsFieldLives)
{
    // From below the lowest mode of each large cavity, every mode the finite elements
    // list, in order: the cavity's TM010, the puck's TM01delta, and on; each named as
    // the finite elements name it from their own field, none twice in one listing
    // (two puck modes mixed by the faces, TE03delta and TE012+delta near 14.2 and
    // 14.5 GHz, hold one name each), the fundamentals keep their names, and two modes
    // closer than the scan's step (TM 19.75 and 19.92 GHz in the 26 mm cavity) are
    // both found. Frequencies 0.5 % (eight axial modes put the cavity's higher modes
    // up to 0.35 % off), shares 0.05.
    const std::vector<LargeCavity> cavities = ReadLargeCavities();
    ASSERT_EQ(cavities.size(), 3u);
    for (const LargeCavity& c : cavities)
        for (const bool tm : {false, true}) {
            const auto& reference = c.modes.at(tm ? "TM" : "TE");
            ASSERT_EQ(reference.size(), 10u);
            PuckInputs in = c.in;
            in.tm = tm;
            in.modes = 8;
            PuckSolverState s;
            PreparePuckState(in, s);
            s.FreqGHz = 0.9 * reference[0].fGHz;
            std::set<std::string> names;
            bool fundamental = true;
            for (std::size_t k = 0; k < reference.size(); ++k) {
                SCOPED_TRACE(c.name + (tm ? " TM " : " TE ") + std::to_string(k + 1));
                ASSERT_EQ(SolvePuckNextMode(s), PuckConverged);
                EXPECT_NEAR(s.FreqGHz, reference[k].fGHz, 0.005 * reference[k].fGHz);
                EXPECT_NEAR(s.EnergyInPuck, reference[k].share, 0.05);
                EXPECT_EQ(s.ModeName, reference[k].name);
                EXPECT_EQ(s.ModeName.find("(cavity)") != std::string::npos, reference[k].share < 0.3) << s.ModeName;
                EXPECT_TRUE(names.insert(s.ModeName).second) << s.ModeName << " twice";
                if (fundamental && reference[k].share >= PuckModeShare) {
                    EXPECT_EQ(s.ModeName, tm ? "TM01delta" : "TE01delta");
                    fundamental = false;
                }
            }
        }
}

} // namespace
} // namespace corvane
