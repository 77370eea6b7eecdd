// The direct-synthesis band-pass, above all with a single termination (ratio 0),
// designed through its specification dialog and the placer (Auto Solve, automatic zero
// order and codes, Done) and swept through the program's solver between the
// terminations it writes. Its loss (with a single termination taken from the pass
// band's least loss: an ideal far end carries no power, so only the shape is the
// filter's) must be the function the placer placed: the
// equal-ripple response of the asked ripple with the placed transmission zeros, in
// closed form on the placer's transformed variable
//     z^2 = (f^2 - f2^2) / (f^2 - f1^2),  P = prod_k ((w_k + z) / (w_k - z))^(m_k / 2),
//     loss = 10 log10(1 + eps^2 K^2),  K = (P + 1/P) / 2,
// with w_k the zeros' z (f2/f1 at DC, 1 at infinity) and m_k their multiplicity in the
// order (each finite zero twice, one element per zero at DC or infinity): in the pass
// band z is imaginary, |P| = 1 and the loss ripples between 0 and the ripple; at DC z
// meets f2/f1 as f^2, so a zero there rises as f^-1 per element.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassPlacerWindow.h"
#include "approximation/forms/DirectSynthesisSpecDialog.h"
#include "design/AnalysisBlock.h"
#include "design/SingleTermination.h"
#include "design/TextFormat.h"
#include "files/DesignFiles.h"
#include "platform/LayeredUi.h"
#include "platform/Ui.h"
#include "prototype/BandpassPlacer.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/PlacerPress.h"
#include "support/SeededDraw.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SweptLossDb;

// The ladder realises the function to about 1e-5 dB; an ideal end six decades away
// shifts the shape by about its impedance ratio, 1e-6. The sweep's own round-off grows
// far into the stop band (0.05 dB at 60 to 100 dB, as the doubly terminated ladders).
constexpr double RippleTolerance = 2e-3;
// What a user may ask of a placed ladder's ripple: a hundredth of it, the loss of
// round-off in the extraction being far less; a single termination's far end, stood
// in for by a resistance six decades beyond the ladder's level there, moves each
// extreme by up to 20 log10(1 + 1e-6), 8.7e-6 dB.
double RippleHundredth(double rippleDb, bool single) { return 0.01 * rippleDb + (single ? 2.0 * 8.7e-6 : 0.0); }
constexpr double ShapeTolerance = 0.05;
constexpr double ComparableLossDb = 100.0;

// The placer's function at f, in closed form (see above).
double PlacedFunctionLossDb(const PLACEDAT& p, double rippleDb, double f)
{
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    struct Zero {
        double w;
        int times;
    };
    std::vector<Zero> zeros{{f2 / f1, p.ZerosAtDc}, {1.0, p.ZerosAtInfinity}};
    for (int i = 1; i <= p.FiniteZeroCount; ++i)
        zeros.push_back({p.ZeroSequence[i], 2});
    const double z2 = (f * f - f2 * f2) / (f * f - f1 * f1);
    double k = 0.0;
    if (z2 <= 0.0) {
        const double t = std::sqrt(-z2);
        double phase = 0.0;
        for (const Zero& zero : zeros)
            phase += zero.times * std::atan2(t, zero.w);
        k = std::cos(phase);
    } else {
        const double z = std::sqrt(z2);
        double logP = 0.0;
        for (const Zero& zero : zeros)
            logP += 0.5 * zero.times * std::log(std::fabs((zero.w + z) / (zero.w - z)));
        if (std::fabs(logP) > 300.0)
            return 1e300;
        k = std::cosh(logP);
    }
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    return 10.0 * std::log10(1.0 + eps2 * k * k);
}

// Least (side -1) or largest (+1) swept loss over [a, b] for one extreme there.
double GoldenExtreme(double a, double b, double side)
{
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int i = 0; i < 80; ++i) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (side * SweptLossDb(c) > side * SweptLossDb(d))
            b = d;
        else
            a = c;
    }
    return SweptLossDb(0.5 * (a + b));
}

// The pass band's least and largest swept loss, each refined between the samples.
struct PassBand {
    double least = 0.0, most = 0.0;
};

PassBand SweptPassBand(double f1, double f2)
{
    constexpr int Points = 400;
    std::vector<double> loss(Points + 1);
    for (int k = 0; k <= Points; ++k)
        loss[static_cast<size_t>(k)] = SweptLossDb(f1 + (f2 - f1) * k / Points);
    const auto at = [&](int k) { return f1 + (f2 - f1) * k / Points; };
    const auto lo = static_cast<int>(std::min_element(loss.begin(), loss.end()) - loss.begin());
    const auto hi = static_cast<int>(std::max_element(loss.begin(), loss.end()) - loss.begin());
    PassBand band;
    band.least = std::min(loss[static_cast<size_t>(lo)],
                          GoldenExtreme(at(std::max(0, lo - 1)), at(std::min(Points, lo + 1)), -1.0));
    band.most = std::max(loss[static_cast<size_t>(hi)],
                         GoldenExtreme(at(std::max(0, hi - 1)), at(std::min(Points, hi + 1)), 1.0));
    return band;
}

// A design row: zeros at DC and infinity; finite zeros typed (MHz) in manual mode with
// typed codes, or placed by Auto Solve against the mask with the automatic codes.
struct Row {
    int dc, inf;
    std::vector<double> zerosMhz;
    const char* codes = nullptr;
};

class SingleTerminationLadderTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohms", "pF", "nH"});
        SPECDAT& s = *SpecBlock;
        s.DesignType = 19;
        s.FilterClass = 'B';
        s.CenterFrequency = 1e9;
        s.Bandwidth = 100e6;
        s.RippleDb = 0.1;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 50.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    // One point each side of the 950-1050 MHz band.
    void SetMask(double belowMhz, double aboveMhz, double db)
    {
        PLACEDAT& p = *PlaceBlock;
        p.MaskPointsBelow = 1;
        p.MaskPointsAbove = 1;
        p.MaskFrequency[1] = belowMhz * 1e6;
        p.MaskLossDb[1] = db;
        p.MaskFrequency[2] = aboveMhz * 1e6;
        p.MaskLossDb[2] = db;
    }

    // Design > Bandpass > Direct Synthesized with the ratio typed, Calc; in the placer
    // either the typed zeros (manual mode) and codes, or Auto Solve and Optimize until the mask is
    // met (or a few rounds) and Continue with the automatic codes; the automatic zero
    // order, Done. The dialog's result.
    int Design(const Row& row, const char* ratio)
    {
        PlaceBlock->ZerosAtDc = row.dc;
        PlaceBlock->ZerosAtInfinity = row.inf;
        ui.OnDialog("BPPlacer", [this, &row](QDialog& d) {
            BandpassPlacerRun& run = static_cast<TBPPlacer&>(d).Machine();
            if (row.codes == nullptr) {
                AutoSolve(run);
            } else {
                run.SetMode(1);
                BandpassPlacerInputs& in = run.Inputs();
                in.edit1 = std::to_string(row.zerosMhz.size());
                in.edit2 = FormatText("%d,%d", row.dc, row.inf);
                in.memo.clear();
                for (size_t i = 0; i < row.zerosMhz.size(); ++i)
                    in.memo += FormatText("%d) %g\n", static_cast<int>(i + 1), row.zerosMhz[i]);
                ui.TypeNext(""); // automatic zero order
                run.Run(PlacerLoad);
                maskMet = true;
            }
            if (run.Waiting() == BandpassPlacerWait::Codes) {
                if (row.codes != nullptr)
                    ui.TypeNext(std::string(row.codes));
                run.ChooseCodes(row.codes != nullptr ? 2 : 1);
            }
            if (run.Waiting() != BandpassPlacerWait::Finished) {
                d.findChild<QAbstractButton*>("Cancel")->click();
                return IdCancel;
            }
            d.findChild<QAbstractButton*>("Done")->click();
            return IdOk;
        });
        ui.OnDialog("DSB_Spec", [ratio](QDialog& d) {
            d.findChild<QLineEdit*>("FO")->setText("1000");
            d.findChild<QLineEdit*>("BW")->setText("100");
            d.findChild<QLineEdit*>("RP")->setText("0.1");
            d.findChild<QLineEdit*>("T")->setText(ratio);
            d.findChild<QLineEdit*>("ZE")->setText("50");
            d.findChild<QAbstractButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        return RunDSBSpec(nullptr);
    }

    // The fixed zeros answered none here, or by the user of the sample.
    void AutoSolve(BandpassPlacerRun& run, bool answerFixedZeros = true)
    {
        if (answerFixedZeros)
            ui.TypeNext(""); // no fixed finite zeros
        run.Run(PlacerLoad);
        char last = 0;
        const auto press = [&](char command) { testing::PressPlacerCommand(run, command, last); };
        for (int round = 0;
             round < 6 && run.Waiting() == BandpassPlacerWait::Command && run.Approx().MinimaMargin[0] < 0.0; ++round) {
            press(PlacerAutoSolve);
            press(PlacerOptimize);
        }
        maskMet = run.Approx().MinimaMargin[0] >= 0.0;
        ui.TypeNext(""); // automatic zero order
        press(PlacerContinue);
    }

    bool maskMet = false;
};

// The far end is ideal, open behind a shunt element and shorted behind a series one,
// stood in for as every ladder stands in for it: a resistance at least IdealEndStandIn
// times beyond the system impedance (the lumped ladder's; further where the ladder's
// own level at that end lies further), never a 1e20 that no analysis can read; and
// the design's end g-value the prototype's ideal one.
void ExpectIdealFarEnd()
{
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_GT(c.BranchCount, 0);
    const bool shunt = c.Branch[c.BranchCount].Series == 0;
    const double zs = SpecBlock->SystemImpedance;
    const double standIn = IdealEndStandIn(SpecBlock->Order, SpecBlock->RippleDb);
    const double r = c.Termination[1].real() / zs;
    EXPECT_EQ(c.Termination[1].imag(), 0.0);
    if (IdealEndAfter(shunt) == IdealEnd::Open)
        EXPECT_TRUE(r >= standIn && r < 1e6 * standIn) << r << ", shunt last";
    else
        EXPECT_TRUE(r <= 1.0 / standIn && r > 1e-6 / standIn) << r << ", series last";
    EXPECT_EQ(c.Termination[2], Complex(zs, 0.0));
    EXPECT_EQ(SpecBlock->GValue[SpecBlock->Order + 1], IdealEndGValue);
}

// The ladder swept: the asked ripple, exactly, and the placed function across the
// stop band out to five times the centre and down to a fifth of it.
void ExpectPlacedFunction(double rippleDb)
{
    const PLACEDAT& p = *PlaceBlock;
    const PassBand band = SweptPassBand(p.PassbandLow, p.PassbandHigh);
    EXPECT_NEAR(band.most - band.least, rippleDb, RippleTolerance) << "pass-band ripple";
    EXPECT_NEAR(band.most - band.least, rippleDb, RippleHundredth(rippleDb, true)) << "pass-band ripple";
    double worst = 0.0, worstMhz = 0.0;
    for (int k = 0; k <= 800; ++k) {
        const double f = 1e9 * std::pow(25.0, k / 800.0 - 0.5);
        const double asked = PlacedFunctionLossDb(p, rippleDb, f);
        if (asked > ComparableLossDb)
            continue;
        const double off = std::fabs(SweptLossDb(f) - band.least - asked);
        if (off > worst) {
            worst = off;
            worstMhz = f / 1e6;
        }
    }
    EXPECT_LT(worst, ShapeTolerance) << "off the placed function at " << worstMhz << " MHz: swept "
                                     << SweptLossDb(worstMhz * 1e6) - band.least << " dB, placed "
                                     << PlacedFunctionLossDb(p, rippleDb, worstMhz * 1e6) << " dB";
}

// The zero counts of Auto Solve, odd and even at DC and at infinity, the mask tight
// enough that the placer adds one or two finite zeros; and, where the automatic codes
// are not programmed (all zeros at one side), typed zeros and codes ending in each
// kind of element.
TEST_F(SingleTerminationLadderTest, EveryZeroCountKeepsTheAskedRippleAndThePlacedZeros)
{
    const Row rows[] = {
        {3, 1, {}},
        {1, 3, {}},
        {3, 3, {}},
        {5, 1, {}},
        {1, 5, {}},
        {2, 2, {}},
        {2, 0, {850, 900}, "6 2 5 1"},
        {2, 0, {850, 900}, "5 1 6 2"},
        {2, 0, {}, "1 2"},
        {2, 0, {}, "2 1"},
        {0, 4, {1100, 1150}, "8 4 7 3 4 3"},
        {0, 4, {1100, 1150}, "4 7 3 8 4 3"},
        {0, 4, {}, "3 4 3 4"},
        {0, 4, {1150}, "7 3 4 3 4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatText("DC %d, infinity %d, %d typed zeros, codes %s", row.dc, row.inf,
                                static_cast<int>(row.zerosMhz.size()), row.codes ? row.codes : "automatic"));
        SetMask(900, 1100, 30);
        ui.ClearMessages();
        ASSERT_EQ(Design(row, "0"), IdOk) << ui.LastMessage();
        EXPECT_FALSE(ui.Showed(NegativeValuesMessage));
        ExpectIdealFarEnd();
        ExpectPlacedFunction(0.1);
        if (row.codes == nullptr) {
            // The mask, from the pass band's least loss.
            EXPECT_TRUE(maskMet);
            const PassBand band = SweptPassBand(PlaceBlock->PassbandLow, PlaceBlock->PassbandHigh);
            for (const double mhz : {900.0, 1100.0})
                EXPECT_GE(SweptLossDb(mhz * 1e6) - band.least, 30.0 - 0.02) << mhz << " MHz";
        }
    }
}


// A singly terminated design written to its files and read back: the stand-in for the
// ideal end comes back to the last digit, and so does the swept response, whose shape
// is the placed function's.
TEST_F(SingleTerminationLadderTest, SingleTerminationRoundTripsThroughTheDesignFiles)
{
    const Row rows[] = {{3, 1, {}}, {2, 0, {}, "2 1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatText("DC %d, infinity %d", row.dc, row.inf));
        SetMask(900, 1100, 30);
        ASSERT_EQ(Design(row, "0"), IdOk) << ui.LastMessage();
        const Complex source = CircuitBlock->Termination[1], load = CircuitBlock->Termination[2];
        std::vector<double> swept;
        for (int k = 0; k <= 40; ++k)
            swept.push_back(SweptLossDb(1e9 * std::pow(4.0, k / 40.0 - 0.5)));
        CopyText(DesignBaseName, "single");
        ASSERT_TRUE(DesignFileSetIO(FileWrite)) << ui.LastMessage();
        CircuitBlock->Termination[1] = Complex(1.0, 0.0);
        CircuitBlock->BranchCount = 0;
        ASSERT_TRUE(DesignFileSetIO(FileRead)) << ui.LastMessage();
        EXPECT_EQ(CircuitBlock->Termination[1], source);
        EXPECT_EQ(CircuitBlock->Termination[2], load);
        for (int k = 0; k <= 40; ++k)
            EXPECT_EQ(SweptLossDb(1e9 * std::pow(4.0, k / 40.0 - 0.5)), swept[static_cast<size_t>(k)]) << k;
        ExpectPlacedFunction(0.1);
    }
}

// Typed codes for a pair of finite zeros, 983 and 1013 MHz in a 20 MHz band: every
// order the check passes builds a ladder of the placed function, or is refused with a
// message; never a wrong ladder (half the orders extract values of another function).
TEST_F(SingleTerminationLadderTest, TypedCodesBuildThePlacedFunctionOrAreRefused)
{
    struct Case {
        int dc, inf;
        const char* signs;
    };
    SpecBlock->Bandwidth = 20e6;
    SpecBlock->TerminationRatio = 0.0;
    SetMask(975, 1025, 30);
    int built = 0, refused = 0, checked = 0;
    for (const Case c : {Case{1, 1, "-+"}, Case{2, 2, "-+"}}) {
        const int length = 2 + c.dc + c.inf;
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 8;
        for (int code = 0; code < combinations; ++code) {
            // Each finite zero takes one code of 5 to 8: other lists cannot pass the check.
            int finite = 0;
            for (int rest = code, i = 0; i < length; ++i, rest /= 8)
                finite += rest % 8 >= 4 ? 1 : 0;
            if (finite != 2)
                continue;
            std::string codes;
            for (int rest = code, i = 0; i < length; ++i, rest /= 8)
                codes += FormatText("%d ", rest % 8 + 1);
            int error = 0;
            if (CheckZeroOrder(c.dc, c.inf, 1, 1, 1, error, c.signs, codes) != 0)
                continue;
            ++checked;
            SCOPED_TRACE(codes);
            ui.ClearMessages();
            BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock);
            run.SetMode(1);
            BandpassPlacerInputs& in = run.Inputs();
            in.edit1 = "2";
            in.edit2 = FormatText("%d,%d", c.dc, c.inf);
            in.memo = "1) 983\n2) 1013\n";
            ui.TypeNext(std::string("1 2"));
            run.Run(PlacerLoad);
            ASSERT_EQ(run.Waiting(), BandpassPlacerWait::Codes) << ui.LastMessage();
            CircuitBlock->BranchCount = 0;
            ui.TypeNext(codes);
            run.ChooseCodes(2);
            if (run.Waiting() != BandpassPlacerWait::Finished) {
                ++refused;
                EXPECT_FALSE(ui.Messages().empty());
                EXPECT_EQ(CircuitBlock->BranchCount, 0);
                continue;
            }
            ++built; // negative values are told, and realise the function all the same
            const PassBand band = SweptPassBand(PlaceBlock->PassbandLow, PlaceBlock->PassbandHigh);
            EXPECT_NEAR(band.most - band.least, 0.1, RippleTolerance);
            double worst = 0.0;
            for (int k = 0; k <= 100; ++k) {
                const double f = 1e9 * std::pow(4.0, k / 100.0 - 0.5);
                const double asked = PlacedFunctionLossDb(*PlaceBlock, 0.1, f);
                if (asked < ComparableLossDb)
                    worst = std::max(worst, std::fabs(SweptLossDb(f) - band.least - asked));
            }
            EXPECT_LT(worst, ShapeTolerance);
        }
    }
    EXPECT_EQ(checked, 772); // every list the check passes
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
}


// A seeded sample over everything the dialog and the placer's automatic mode accept:
// centre 10 kHz to 1 THz, ripple bands of a thousandth to 1.9 times the centre,
// ripple 0.001 to 100 dB (0 now and then), ratio 0 (single) in a fifth of the draws,
// else 1 or a thousandth to a thousand, either impedance 1 mohm to 1 Mohm; zeros at
// DC and infinity 0 to 5 each (an even total of at least 2); one mask point each side
// (or above only) 1.1 to 5 half-bands out, 10 to 80 dB. Each design is within (the
// placed function's ripple and stop band to the limits above, between the terminations
// it writes), told with a message, or refused with one.
struct RangeDesign {
    double f0Mhz, bwMhz, rippleDb, ratio, zeOhms, ziOhms;
    int dc, inf;
    bool below;
    double spread, maskDb;
};

std::vector<RangeDesign> RangeSample(unsigned seed, int count)
{
    testing::SeededDraw draw(seed);
    std::vector<RangeDesign> designs;
    for (int k = 0; k < count; ++k) {
        RangeDesign d{};
        d.f0Mhz = draw.LogUniform(0.01, 1e6);
        d.bwMhz = d.f0Mhz * draw.LogUniform(1e-3, 1.9);
        d.rippleDb = draw.Chance(0.05) ? 0.0 : (draw.Chance(0.8) ? draw.LogUniform(1e-3, 3.0) : draw.LogUniform(3.0, 100.0));
        d.ratio = draw.Chance(0.2) ? 0.0 : (draw.Chance(0.4) ? 1.0 : draw.LogUniform(1e-3, 1e3));
        d.zeOhms = draw.LogUniform(1e-3, 1e6);
        d.ziOhms = draw.LogUniform(1e-3, 1e6);
        do {
            d.dc = draw.Whole(0, 5);
            d.inf = draw.Whole(0, 5);
        } while ((d.dc + d.inf) % 2 != 0 || d.dc + d.inf < 2);
        d.below = draw.Chance(0.85);
        d.spread = draw.LogUniform(1.1, 5.0);
        d.maskDb = draw.Uniform(10.0, 80.0);
        designs.push_back(d);
    }
    return designs;
}

std::string Describe(const RangeDesign& d)
{
    return FormatText("f0 %.6g MHz, bw %.6g MHz, ripple %.4g dB, ratio %.4g, ZE %.4g, ZI %.4g, DC %d, inf %d, mask %s%.3g "
                      "half-bands %.3g dB",
                      d.f0Mhz, d.bwMhz, d.rippleDb, d.ratio, d.zeOhms, d.ziOhms, d.dc, d.inf, d.below ? "" : "above ",
                      d.spread, d.maskDb);
}

// Thrown where the placer would ask for fixed zeros for ever.
struct PlacerAsksForEver {};

// The user of the sample: the scripted answers, and to the placer's box for fixed
// zeros "none". The box comes once at the start; after too many finite zeros it comes
// again, and Auto Solve with its worst minimum at 0 Hz asked for ever: a design it asks
// forty times for is given up (a failure).
class SampleUser final : public LayeredUi {
public:
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view defaultText) override
    {
        if (prompt.rfind("Enter any fixed Zeros", 0) != 0)
            return LayeredUi::InputBox(caption, prompt, defaultText);
        if (++fixedZeroBoxes > 40)
            throw PlacerAsksForEver{};
        return std::string();
    }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}

    int fixedZeroBoxes = 0;
};

// A drawn design made through the dialog and the placer's Auto Solve.
class DirectSynthesisDrawn : public SingleTerminationLadderTest {
protected:
    int DesignDrawn(const RangeDesign& d)
    {
        PLACEDAT& p = *PlaceBlock;
        const double f1 = (d.f0Mhz - d.bwMhz / 2.0) * 1e6, f2 = (d.f0Mhz + d.bwMhz / 2.0) * 1e6;
        const double half = d.bwMhz / 2.0 * 1e6;
        p.MaskPointsBelow = d.below ? 1 : 0;
        p.MaskPointsAbove = 1;
        int i = 1;
        if (d.below) {
            p.MaskFrequency[i] = std::max(f1 - (d.spread - 1.0) * half, f1 * std::pow(0.5, d.spread));
            p.MaskLossDb[i++] = d.maskDb;
        }
        p.MaskFrequency[i] = f2 + (d.spread - 1.0) * half;
        p.MaskLossDb[i] = d.maskDb;
        p.ZerosAtDc = d.dc;
        p.ZerosAtInfinity = d.inf;
        for (const char* name : {"Series_Match", "Shunt_Match"})
            ui.OnDialog(name, [](QDialog&) { return IdCancel; });
        ui.OnDialog("BPPlacer", [this](QDialog& dialog) {
            BandpassPlacerRun& run = static_cast<TBPPlacer&>(dialog).Machine();
            AutoSolve(run, false);
            if (run.Waiting() == BandpassPlacerWait::Codes)
                run.ChooseCodes(1);
            if (run.Waiting() != BandpassPlacerWait::Finished) {
                dialog.findChild<QAbstractButton*>("Cancel")->click();
                return IdCancel;
            }
            dialog.findChild<QAbstractButton*>("Done")->click();
            return IdOk;
        });
        ui.OnDialog("DSB_Spec", [&d](QDialog& dialog) {
            const auto type = [&dialog](const char* name, double v) {
                dialog.findChild<QLineEdit*>(name)->setText(QString::fromStdString(FormatText("%.9g", v)));
            };
            type("FO", d.f0Mhz);
            type("BW", d.bwMhz);
            type("RP", d.rippleDb);
            type("T", d.ratio);
            type("ZE", d.zeOhms);
            type("ZI", d.ziOhms);
            dialog.findChild<QAbstractButton*>("Calc")->click();
            if (dialog.result() == 0)
                dialog.findChild<QAbstractButton*>("Cancel")->click();
            return dialog.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        SampleUser user;
        int result = IdCancel;
        try {
            result = RunDSBSpec(nullptr);
        } catch (const PlacerAsksForEver&) {
            result = PlacerGaveUp;
        }
        fixedZeroBoxes = user.fixedZeroBoxes;
        return result;
    }

    void Judge(const RangeDesign& d);

    static constexpr int PlacerGaveUp = -1;
    int fixedZeroBoxes = 0;

    int SystemMessages() const
    {
        return static_cast<int>(std::count_if(ui.Messages().begin(), ui.Messages().end(),
                                              [](const auto& m) { return m.caption == "System Message"; }));
    }
};

class DirectSynthesisRange : public DirectSynthesisDrawn,
                             public ::testing::WithParamInterface<std::tuple<unsigned, int>> {};

// What the swept ladder shows against the placed function: the ripple (from the pass
// band's least loss with a single termination, else from 0), the least pass-band loss,
// the loss at the ripple edges over the ripple, and the farthest the stop band stands
// off the placed function from a fifth of the lower edge to five times the upper.
struct PlacedReach {
    bool analysed = false;
    double rippleDb = 0.0, leastDb = 0.0, edgeOffDb = 0.0, stopOffDb = 0.0, stopOffAt = 0.0;
};

PlacedReach ReachOfPlacedFunction(double rippleDb, bool single)
{
    const PLACEDAT& p = *PlaceBlock;
    const PassBand band = SweptPassBand(p.PassbandLow, p.PassbandHigh);
    PlacedReach r;
    if (!std::isfinite(band.most) || !std::isfinite(band.least))
        return r;
    r.analysed = true;
    const double reference = single ? band.least : 0.0;
    r.rippleDb = band.most - reference;
    r.leastDb = band.least;
    for (const double edge : {p.PassbandLow, p.PassbandHigh}) {
        const double off = SweptLossDb(edge) - reference - rippleDb;
        if (std::fabs(off) > std::fabs(r.edgeOffDb))
            r.edgeOffDb = off;
    }
    for (int k = 0; k <= 400; ++k) {
        const double f = p.PassbandLow / 5.0 * std::pow(25.0 * p.PassbandHigh / p.PassbandLow, k / 400.0);
        const double asked = PlacedFunctionLossDb(p, rippleDb, f);
        if (asked > ComparableLossDb)
            continue;
        const double miss = std::fabs(SweptLossDb(f) - reference - asked);
        if (!(miss <= r.stopOffDb)) {
            r.stopOffDb = miss;
            r.stopOffAt = f;
        }
    }
    return r;
}

// Empty when the swept ladder is the placed function: the asked ripple and the stop
// band within the limits of the tests above.
std::string OffThePlacedFunction(const PlacedReach& r, double rippleDb, bool single)
{
    if (!r.analysed)
        return "not analysed";
    std::string off;
    if (std::fabs(r.rippleDb - rippleDb) > RippleHundredth(rippleDb, single))
        off += FormatText("ripple %.4g dB; ", r.rippleDb);
    if (!single && r.leastDb < -RippleTolerance)
        off += FormatText("least pass-band loss %.4g dB; ", r.leastDb);
    if (!(r.stopOffDb < ShapeTolerance))
        off += FormatText("stop band %.4g dB off the placed function at %.6g Hz; ", r.stopOffDb, r.stopOffAt);
    return off;
}

// The sample's verdict on one drawn design, printed; a failure where it is silently
// outside, refused without a message or the placer asks for ever.
void DirectSynthesisDrawn::Judge(const RangeDesign& d)
{
    const int result = DesignDrawn(d);
    const char* verdict = "within";
    std::string off;
    PlacedReach reach;
    if (result == PlacerGaveUp) {
        verdict = "placer asks for ever";
        ADD_FAILURE() << "Auto Solve asks for fixed zeros again and again";
    } else if (result != IdOk || CircuitBlock->BranchCount == 0) {
        verdict = "refused";
        EXPECT_GT(SystemMessages(), 0) << "refused without a message";
    } else {
        reach = ReachOfPlacedFunction(SpecBlock->RippleDb, d.ratio == 0.0);
        off = OffThePlacedFunction(reach, SpecBlock->RippleDb, d.ratio == 0.0);
        if (!off.empty()) {
            verdict = SystemMessages() > 0 ? "told" : "silently outside";
            EXPECT_GT(SystemMessages(), 0) << "silently outside: " << off;
        }
    }
    const std::string reached = reach.analysed ? FormatText("ripple over %.3g, edges %.3g, stop band %.3g dB",
                                                            reach.rippleDb - SpecBlock->RippleDb, reach.edgeOffDb,
                                                            reach.stopOffDb)
                                               : std::string("-");
    std::printf("%s, mask %s: %s | %s | %s | %s\n", verdict, maskMet ? "met" : "missed", reached.c_str(), off.c_str(),
                SystemMessages() > 0 ? ui.LastMessage().c_str() : "", Describe(d).c_str());
}

TEST_P(DirectSynthesisRange, WithinToldOrRefused)
{
    const auto [seed, index] = GetParam();
    const RangeDesign d = RangeSample(seed, index + 1).back();
    SCOPED_TRACE(Describe(d));
    Judge(d);
}

// No mask point below the pass band and no zero at DC: the lower stop band is 0 Hz
// itself, held to the mask's level, and its minimum sits at 0 Hz, where no finite zero
// can go. Auto Solve asks for the fixed zeros only once, at the start, and ends with
// the mask met or a message saying what it could not reach.
TEST_F(DirectSynthesisDrawn, AutoSolveEndsWhenTheWorstMinimumSitsAtDc)
{
    const RangeDesign rows[] = {
        {125.962, 15.4108, 0.02733, 160.2, 198.8, 4.428e5, 0, 4, false, 4.83, 75.0},
        {66.7333, 111.951, 0.07182, 0.01088, 1.372, 68.6, 0, 4, false, 1.85, 77.1},
    };
    for (const RangeDesign& d : rows) {
        SCOPED_TRACE(Describe(d));
        ui.ClearMessages();
        Judge(d);
        EXPECT_EQ(fixedZeroBoxes, 1);
        EXPECT_TRUE(maskMet || SystemMessages() > 0) << "the mask is missed without a message";
    }
}

// A wide band with a tiny ripple and six zeros at its ends: the automatic codes
// extract ladders that lose 0.00062 to 0.0012 dB for the 0.000594 dB asked (the
// extraction runs out of digits), which were written without a word. Each is built
// within a hundredth of the ripple or told.
TEST_F(DirectSynthesisDrawn, ALadderOffItsRippleIsTold)
{
    for (const auto& [spread, db] : {std::pair{1.2, 20.0}, std::pair{1.5, 20.0}, std::pair{2.0, 40.0}, std::pair{3.0, 20.0}}) {
        const RangeDesign d{24.9928, 45.9082, 0.00059393, 1.0, 50.0, 50.0, 1, 5, true, spread, db};
        SCOPED_TRACE(Describe(d));
        ui.ClearMessages();
        Judge(d);
    }
}

// A few in the suite; the large sample by hand (--gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(Sample, DirectSynthesisRange, ::testing::Combine(::testing::Values(61u), ::testing::Range(0, 10)));
INSTANTIATE_TEST_SUITE_P(DISABLED_WholeRange, DirectSynthesisRange,
                         ::testing::Combine(::testing::Values(62u, 63u), ::testing::Range(0, 150)));

} // namespace
} // namespace corvane
