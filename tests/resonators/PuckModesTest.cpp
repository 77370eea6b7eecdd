// The puck solver's mode sequence, names and conductor Q against finite elements over
// the whole axisymmetric cavity (tests/data/puck_fem.txt, made by puck_fem.py beside
// it): a second method that shares nothing with mode matching, whose wall-loss Q comes
// from the same field it solves.
#include <gtest/gtest.h>

#include <cmath>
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
};

struct FemGeometry {
    std::string name;
    PuckInputs in;
    std::map<std::string, std::vector<FemMode>> modes;  // by family, lowest first
};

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
            double dia, ht, er, hole, mount, cavDia, cavHt, floor;
            int plates;
            f >> g.name >> dia >> ht >> er >> hole >> mount >> cavDia >> cavHt >> floor >> plates;
            g.in.puckDia = dia * Mm;
            g.in.puckHt = ht * Mm;
            g.in.puckEr = er;
            g.in.puckId = hole * Mm;
            g.in.mountEr = mount;
            g.in.cavDia = cavDia * Mm;
            g.in.cavHt = cavHt * Mm;
            g.in.puckToFloor = floor * Mm;
            g.in.puckToTuning = (cavHt - ht - floor) * Mm;
            g.in.modes = 16;
            g.in.courtney = plates != 0;
            out.push_back(g);
        } else if (kind == "mode") {
            std::string geometry, family;
            int order;
            FemMode m;
            f >> geometry >> family >> order >> m.fGHz >> m.name >> m.qTimesSkinDepth;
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
            // Calc passes over modes without a turn inside the puck (radial index 0:
            // between plates, the plates' own wave guided out to the far wall).
            std::size_t first = 0;
            while (reference[first].name[3] == '0') ++first;
            for (std::size_t k = first; k < reference.size(); ++k) {
                SCOPED_TRACE(g.name + (tm ? " TM " : " TE ") + std::to_string(k + 1));
                ASSERT_EQ(status, PuckConverged);
                const double f = s.FreqGHz;
                int named = PuckConverged;
                NamePuckMode(s, named);
                const double tolerance = k == first ? (tm ? 0.01 : 0.005) : 0.01;
                EXPECT_NEAR(f, reference[k].fGHz, tolerance * reference[k].fGHz);
                EXPECT_EQ(s.ModeName, reference[k].name);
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
                status = SolvePuckNextMode(s);
            }
        }
    EXPECT_GE(conductorQChecks, 6);  // TE01delta and TM01delta of every cavity
}

} // namespace
} // namespace corvane
