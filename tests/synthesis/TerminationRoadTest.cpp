// Low-pass, high-pass and band-pass designs between unequal ends and with a single
// termination, built through the lumped dispatch and swept through the program's
// solver, against the closed-form responses.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QDialog>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "circuit/Solver.h"
#include "support/DesignState.h"
#include "synthesis/SynthesizeLC.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr double Zsys = 50.0;
constexpr double F0 = 1e9;       // cut-off (low-pass, high-pass) or centre (band-pass)
constexpr double Bandwidth = 1e8; // band-pass, at the cut-off level

enum class Road { Lowpass = 20, Highpass = 24, Bandpass = 12 };

struct Approximation {
    double rippleDb; // 0: Butterworth
    double cutoffDb;
};

double ChebyshevT(int n, double x)
{
    if (std::fabs(x) <= 1)
        return std::cos(n * std::acos(x));
    return std::cosh(n * std::acosh(std::fabs(x))); // |T| is all the response needs
}

// Closed forms (Matthaei-Young-Jones 4.03 and 4.05): the loss shape 1 + eps^2 T_N^2(x)
// or 1 + x^2N, and the x at which it reaches the cut-off level Ac.
double Shape(const Approximation& a, int n, double x)
{
    if (a.rippleDb == 0.0)
        return 1 + std::pow(x, 2 * n);
    return 1 + (std::pow(10.0, a.rippleDb / 10) - 1) * std::pow(ChebyshevT(n, x), 2);
}

double CutoffEdge(const Approximation& a, int n)
{
    const double level = std::pow(10.0, a.cutoffDb / 10) - 1;
    if (a.rippleDb == 0.0)
        return std::pow(level, 1.0 / (2 * n));
    return std::cosh(std::acosh(std::sqrt(level / (std::pow(10.0, a.rippleDb / 10) - 1))) / n);
}

// Normalised low-pass frequency of f on each road; the band-pass maps about the
// geometric centre of f0 -+ bw/2.
double Normalised(Road road, double f)
{
    switch (road) {
    case Road::Lowpass: return f / F0;
    case Road::Highpass: return F0 / f;
    case Road::Bandpass: {
        const double fg = std::sqrt((F0 - Bandwidth / 2) * (F0 + Bandwidth / 2));
        return std::fabs(f / fg - fg / f) * fg / Bandwidth;
    }
    }
    return 0;
}

class TerminationRoadTest : public DesignStateTest {
protected:
    void Design(Road road, const Approximation& a, int n, double ratio)
    {
        AllocateDesignBlocks();
        SpecBlock->DesignType = static_cast<int>(road);
        SpecBlock->FilterClass = road == Road::Bandpass ? 'B' : (road == Road::Lowpass ? 'L' : 'H');
        SpecBlock->FirstElement = n % 2 == 0 ? 'S' : 'P';
        SpecBlock->SystemImpedance = Zsys;
        SpecBlock->InternalImpedance = Zsys;
        SpecBlock->CenterFrequency = F0;
        SpecBlock->Bandwidth = Bandwidth;
        SpecBlock->Order = n;
        SpecBlock->RippleDb = a.rippleDb;
        SpecBlock->BandwidthLevelDb = a.cutoffDb;
        SpecBlock->TerminationRatio = ratio;
        SpecBlock->TransferType = TransferChebyshev;
        CircuitBlock->Form = CircuitForm::TwoPort;
        CircuitBlock->NetworkCount = 1;
        CircuitBlock->PortCount = 2;
        CircuitBlock->NetworkInPort[1] = 1;
        CircuitBlock->NetworkOutPort[1] = 2;
        // Element losses out of the way: the analysis takes |X| / Q as loss.
        AnaBlock->CapQ = 1e15;
        AnaBlock->IndQ = 1e15;
        AnaBlock->TLineQ = 1e15;
    }

    // Transducer gain |S21|^2 between the circuit's own terminations.
    static double Gain(double f)
    {
        const CIRCUIT& c = *CircuitBlock;
        EXPECT_EQ(AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]), 0);
        return std::norm(NetworkResults[0].M21);
    }
};

// Every ladder is a plain wire where the prototype has w = 0 (DC, infinite frequency,
// the centre), so there |S21|^2 = 4 R1 R2 / (R1 + R2)^2 of the two terminations; the
// response elsewhere is that times Shape(0) / Shape(w x_c). Ends r apart must be exactly
// r apart; a single termination faces an ideal far end (six decades away). The
// synthesis is exact, so 0.01 dB is the accuracy the design is shown to.
TEST_F(TerminationRoadTest, SweptResponseMatchesTheClosedForm)
{
    const Approximation approximations[] = {{0.1, 1.0}, {0.5, 0.5}, {0.0, 3.0}};
    for (Road road : {Road::Lowpass, Road::Highpass, Road::Bandpass}) {
        for (const Approximation& a : approximations) {
            for (double ratio : {0.5, 2.0, 0.0}) {
                for (int n = 2; n <= 7; ++n) {
                    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(road) << ", ripple " << a.rippleDb
                                                      << ", r = " << ratio << ", N = " << n);
                    Design(road, a, n, ratio);
                    if (road == Road::Bandpass)
                        ui.AnswerNext(IdNo); // "Equal Inductors?"
                    ui.OnDialog("Shunt_Match", [](QDialog&) { return IdCancel; });
                    ui.OnDialog("Series_Match", [](QDialog&) { return IdCancel; });
                    const size_t dialogs = ui.ShownDialogs().size();
                    ASSERT_EQ(MakeLowpassPrototype(), 0) << ui.LastMessage();
                    ASSERT_EQ(SynthesizeLC(), 0) << ui.LastMessage();
                    EXPECT_EQ(ui.ShownDialogs().size(), dialogs); // ends already where they belong

                    const double r1 = CircuitBlock->Termination[1].real();
                    const double r2 = CircuitBlock->Termination[2].real();
                    const double spread = std::max(r1, r2) / std::min(r1, r2);
                    if (ratio == 0.0)
                        EXPECT_NEAR(spread, 1e6, 1e-3);
                    else
                        EXPECT_NEAR(spread, 2.0, 1e-8); // the formulas' ten-digit pi
                    const double wire = 4 * r1 * r2 / ((r1 + r2) * (r1 + r2));
                    const double edge = CutoffEdge(a, n);

                    double worst = 0;
                    const double span = road == Road::Bandpass ? 0.3 : 0.98;
                    for (int i = -300; i <= 300; ++i) {
                        const double f = road == Road::Bandpass ? F0 * (1 + span * i / 300.0)
                                                                : F0 * std::pow(10.0, i / 300.0);
                        const double w = Normalised(road, f);
                        const double expected = wire * Shape(a, n, 0.0) / Shape(a, n, w * edge);
                        if (-10 * std::log10(expected / wire) > 60)
                            continue; // rounding dominates far into the stop band
                        worst = std::max(worst, std::fabs(10 * std::log10(Gain(f) / expected)));
                    }
                    EXPECT_LT(worst, 0.01);
                    // At the edge the loss from the pass-band peak is the cut-off level.
                    const double peak = wire * Shape(a, n, 0.0);
                    const double edgeF = road == Road::Bandpass ? F0 + Bandwidth / 2 : F0;
                    EXPECT_NEAR(-10 * std::log10(Gain(edgeF) / peak), a.cutoffDb, 1e-4);
                }
            }
        }
    }
}

} // namespace
} // namespace corvane
