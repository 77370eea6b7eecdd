// The LC tubular band-pass names the band a Calc then builds. A band too wide for its
// couplings, or for the capacitive end matches and pis that follow them (a capacitor
// left negative), is refused at the Bandwidth naming the widest band that the design
// builds with every capacitor one that can be made: judged on the design's own passes,
// with the force dialog answered as the user answers it (its offer kept, where the
// refusal comes before the dialog). Typed back that band builds, and swept through the
// solver the built filter passes the asked band; 1 % wider is refused naming the same
// band; what built before still builds.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <gtest/gtest.h>

#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "support/AskedFilter.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "support/SweptBand.h"
#include "synthesis/TubularDesign.h"

namespace corvane {
namespace {

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

// How the user answers the force dialog: its offer kept (Calc as it opens), nothing
// forced, or a value of their own; or its offer kept where the dialog takes it, else the
// value its refusal of the offer names typed in its place.
enum class Force { Offered, None, Capacitance, Impedance, Inductance, OfferOrItsNamedLimit };

// The narrow-band dialog's fields, in its units (MHz, ohm, pF, nH).
struct Design {
    const char* transfer = "CHEBBUT";
    int order = 5;
    double f0 = 200.0, bw = 10.0, cutoff = 3.0, ripple = 0.01, ze = 50.0, zi = 5.0, ratio = 1.0;
    Force force = Force::Offered;
    double forced = 0.0;
};

std::string Describe(const Design& d)
{
    return FormatText("%s N %d FO %.9g BW %.9g BWC %.9g RP %.9g ZE %.9g ZI %.9g T %.9g force %d %.9g", d.transfer,
                      d.order, d.f0, d.bw, d.cutoff, d.ripple, d.ze, d.zi, d.ratio, static_cast<int>(d.force),
                      d.forced);
}

// The band a refusal names at the Bandwidth (MHz), as its text; empty when none.
std::string NamedBand(const std::string& text)
{
    static const std::regex couplings(R"(Bandwidth \(MHz\) must be ([0-9.]+) MHz or less)");
    static const std::regex tubular(R"(Bandwidth \(MHz\) must be at most ([0-9.]+))");
    std::smatch m;
    if (std::regex_search(text, m, couplings) || std::regex_search(text, m, tubular))
        return m[1];
    return {};
}

// A capacitor the end matches or pis left negative, said without naming a band.
bool NegativeCapacitorUnnamed(const std::string& text)
{
    static const std::regex negative(R"(Capacitor [0-9]+ of -)");
    return std::regex_search(text, negative);
}

class LcTubularBandTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm, pF, nH
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
        SpecBlock->DesignType = 17;
        testing::SetLosslessElements();
    }

    struct Press {
        bool kept = false;
        std::string said;     // the last message
        std::string focused;  // the field the cursor was left in
    };

    // Calc on the design in the narrow-band dialog.
    Press Calc(const Design& design)
    {
        ui.ClearMessages();
        ui.OnDialog("ForceVal", [this, &design](QDialog& d) {
            const auto force = [&d, &design](const char* button) {
                d.findChild<QRadioButton*>(button)->click();
                Edit(d, "VAL")->setText(QString::number(design.forced, 'g', 9));
            };
            switch (design.force) {
            case Force::Offered: break;
            case Force::OfferOrItsNamedLimit: {
                d.findChild<QPushButton*>("Calc")->click();
                std::smatch named;
                const std::string said = ui.LastMessage();
                static const std::regex upTo(R"(up to ([0-9.]+))");
                if (d.result() == QDialog::Accepted || !std::regex_search(said, named, upTo))
                    return Outcome(d);
                Edit(d, "VAL")->setText(QString::fromStdString(named[1]));
                break;
            }
            case Force::None: d.findChild<QRadioButton*>("CalcvalNone")->click(); break;
            case Force::Capacitance: force("CalcvalCapacitance"); break;
            case Force::Impedance: force("CalcvalImpedance"); break;
            case Force::Inductance: force("CalcvalInductance"); break;
            }
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        Press press;
        ui.OnDialog("NBB_Spec", [&design, &press](QDialog& d) {
            d.findChild<QRadioButton*>(design.transfer)->setChecked(true);
            const auto type = [&d](const char* name, double value) {
                Edit(d, name)->setText(QString::number(value, 'g', 12));
            };
            Edit(d, "N")->setText(QString::number(design.order));
            type("FO", design.f0);
            type("BW", design.bw);
            type("BWC", design.cutoff);
            type("RP", design.ripple);
            type("ZE", design.ze);
            type("ZI", design.zi);
            type("T", design.ratio);
            d.findChild<QPushButton*>("Calc")->click();
            if (QWidget* focus = d.focusWidget(); focus != nullptr)
                press.focused = focus->objectName().toStdString();
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        const std::clock_t began = std::clock();
        press.kept = RunNBBSpec(nullptr) == IdOk;
        slowestSeconds_ = std::max(slowestSeconds_, double(std::clock() - began) / CLOCKS_PER_SEC);
        press.said = ui.LastMessage();
        return press;
    }

    double slowestSeconds_ = 0.0; // of processor time, the slowest press
};

// What the kept circuit misses of the asked band: every capacitor one that can be made,
// and swept lossless between the asked ends through the solver, its edges where the
// asked response has them, at the cut-off level or 3 dB over the ripple where that is
// higher (nearer the ripple an edge moves far for a hundredth of a dB). The couplings are
// capacitive inverters, exact at the centre only: their admittance runs with the
// frequency, half the band's share of the centre either way at the edges, and moves an
// edge by up to that share of the width (2 % at the least, the road atlas's). The end
// matches are exact at the centre only too: beyond a tenth of the centre only the centre
// is held to pass. The flat-delay and Gaussian tables hold their 3-dB edges between
// equal ends: other levels and ends of theirs are not judged here. Empty when it meets
// the band.
std::string KeptMisses(const Design& d)
{
    const CIRCUIT& c = *CircuitBlock;
    for (int i = 1; i <= c.BranchCount; ++i) {
        if (c.Branch[i].Kind == BranchKind::C && !(c.Branch[i].Value1 >= LeastCapacitance))
            return FormatText("capacitor %d of %g F", i, c.Branch[i].Value1);
    }
    const bool chebyshev = std::string("CHEBBUT") == d.transfer;
    if (!chebyshev && (d.cutoff != 3.0 || d.ratio != 1.0))
        return {};
    testing::AskedFilter asked;
    asked.f0 = d.f0 * 1e6;
    asked.width = d.bw * 1e6;
    asked.order = d.order;
    asked.rippleDb = chebyshev ? d.ripple : 0.0;
    asked.cutoffDb = d.cutoff;
    asked.ratio = chebyshev ? d.ratio : 1.0;
    const double levelDb = std::max(d.cutoff, asked.rippleDb + 3.0);
    double lo = 1.0, hi = 1.0;
    while (testing::AskedPrototypeLossDb(asked, hi) < levelDb)
        hi *= 2.0;
    for (int k = 0; k < 100; ++k)
        (testing::AskedPrototypeLossDb(asked, 0.5 * (lo + hi)) < levelDb ? lo : hi) = 0.5 * (lo + hi);
    const double lowerAsked = testing::AskedFrequency(asked, lo, -1.0);
    const double upperAsked = testing::AskedFrequency(asked, lo, 1.0);
    const double w = asked.width;
    const double flatDb = testing::AskedFlatLossDb(asked);
    if (d.bw / d.f0 > 0.1) {
        const double centreDb = testing::SweptLossDb(std::sqrt(lowerAsked * upperAsked));
        return centreDb <= flatDb + levelDb ? "" : FormatText("%g dB at the centre", centreDb);
    }
    const double span = upperAsked - lowerAsked;
    const auto band = testing::MeasureBand(std::max(lowerAsked - span, lowerAsked / 4), upperAsked + span, 8001,
                                           flatDb + levelDb);
    const double lower = (band.lowerEdge - lowerAsked) / w;
    const double upper = (band.upperEdge - upperAsked) / w;
    const double tolerance = std::max(0.02, 0.5 * d.bw / d.f0);
    if (!band.analysed || !(std::fabs(lower) <= tolerance) || !(std::fabs(upper) <= tolerance))
        return FormatText("edges %g / %g of the width off at %g dB", lower, upper, levelDb);
    return {};
}

// Designs whose refusal on the base named a band that typed back was refused again:
// for a resonator capacitor the end matches and pis left negative ("must be at most"
// a far narrower band, "Capacitor 4 of -9727 pF ... widen the Bandwidth"), or as not
// converging; or whose negative capacitor named no band. Each is now refused once at the
// Bandwidth with the cursor there, naming a band that typed back builds and meets the
// asked band; where the refusal was made with the user's own answer to the force dialog,
// 1 % wider is refused naming the same band. The flat-delay N 5 at 200/10 MHz forced to
// 10 pF, which the end match builds, is kept as it was.
TEST_F(LcTubularBandTest, ANamedBandTypedBackBuildsTheAskedBand)
{
    struct Row {
        const char* what;
        Design design;
        bool refused = true;
        // What 1 % beyond the named band is told, where not the same band: the equalising
        // that no longer settles there names none.
        const char* beyondSays = nullptr;
    };
    const auto design = [](const char* transfer, int n, double f0, double bw, double cutoff, double ripple, double ze,
                           double zi, double ratio, Force force = Force::Offered, double forced = 0.0) {
        return Design{transfer, n, f0, bw, cutoff, ripple, ze, zi, ratio, force, forced};
    };
    const Row rows[] = {
        {"flat delay N 5, 10 pF forced: built", design("BESS", 5, 200, 10, 3, 0.01, 50, 5, 1, Force::Capacitance, 10),
         false},
        {"flat delay N 9, base 18 then 0.462673 MHz",
         design("BESS", 9, 195.484819, 133.929518, 3, 0, 27.2597289, 1.07088615, 1)},
        {"Gaussian N 8, base 0.466 then 0.0124076 MHz",
         design("G_12", 8, 1.68179421, 1.24165005, 0.0229888465, 0.00451205383, 108.320504, 3.13533456, 0.114020175)},
        {"Chebyshev N 5, base 0.856 then 0.0560323 MHz",
         design("CHEBBUT", 5, 1.02974868, 1.39339344, 1.59544421, 1.59544421, 65.4749149, 2.32752675, 4.17594368)},
        {"Chebyshev N 3, base 2.04 MHz then no convergence",
         design("CHEBBUT", 3, 2.58830774, 2.75827879, 2.1216275, 2.1216275, 13.2612276, 6.65248899, 1), true,
         NoConvergenceMessage},
        {"flat delay N 6 unforced, base 0.301 MHz then capacitor 20 negative",
         design("BESS", 6, 1.91314403, 1.65266005, 3, 0.101014055, 86.5795697, 29.9053595, 1.63261412, Force::None)},
        {"Chebyshev N 18 unforced, base 523 MHz then capacitor 68 negative",
         design("CHEBBUT", 18, 4831.9672, 8371.9047, 3, 0, 30.7033458, 23.3698439, 1.60766606, Force::None)},
        {"Chebyshev N 8 unforced, base 141 MHz then capacitor 4 negative",
         design("CHEBBUT", 8, 204.779993, 287.225639, 3, 0.141336038, 33.9666104, 14.6317896, 0.377839051,
                Force::None)},
        {"flat delay N 6 unforced at 0.301 MHz: capacitor 20 of -4176 pF, no band named",
         design("BESS", 6, 1.91314403, 0.301, 3, 0.101014055, 86.5795697, 29.9053595, 1.63261412, Force::None)},
        {"Chebyshev N 18 unforced at 523 MHz: capacitor 68 of -7.565 pF, no band named",
         design("CHEBBUT", 18, 4831.9672, 523, 3, 0, 30.7033458, 23.3698439, 1.60766606, Force::None)},
        // Ends of micro-ohms at a fifth of a megahertz: the force dialog offers capacitors
        // of farads, beyond what it takes, and the user types the largest it names.
        // 1 % wider the largest capacitance is too small, or the equalising no longer
        // settles, both naming no band.
        {"flat delay N 10 at 4 micro-ohm, base 0.0312558: 0.00373 MHz was named, 1 % wider built",
         design("BESS", 10, 0.204694519, 0.0312557981, 3.21393012, 6.25011043e-9, 4.0662931e-6, 4.0662931e-7, 0.1,
                Force::OfferOrItsNamedLimit),
         true, SmallCapacitanceMessage},
        {"Chebyshev N 12 at 9 micro-ohm, base 0.446835: 0.0815 MHz was named, 1 % wider built",
         design("CHEBBUT", 12, 0.230417195, 0.446835014, 192.412676, 2.52359189e-5, 8.60528845e-6, 8.60528845e-7,
                9.90448158, Force::OfferOrItsNamedLimit),
         true, NoConvergenceMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ": " + Describe(row.design));
        const Press typed = Calc(row.design);
        if (!row.refused) {
            ASSERT_TRUE(typed.kept) << typed.said;
            EXPECT_EQ(KeptMisses(row.design), "");
            continue;
        }
        ASSERT_FALSE(typed.kept);
        const std::string named = NamedBand(typed.said);
        ASSERT_FALSE(named.empty()) << typed.said;
        EXPECT_EQ(typed.focused, "BW");
        // Another band beyond the named one names the same.
        Design narrower = row.design;
        narrower.bw = 0.8 * row.design.bw;
        if (row.design.force == Force::OfferOrItsNamedLimit) {
            EXPECT_EQ(NamedBand(Calc(narrower).said), named) << narrower.bw;
        }
        Design back = row.design;
        back.bw = std::stod(named);
        const Press typedBack = Calc(back);
        ASSERT_TRUE(typedBack.kept) << named << ": " << typedBack.said;
        EXPECT_EQ(KeptMisses(back), "") << named;
        // A refusal before the force dialog is made with its offer kept.
        const bool ownAnswer = row.design.force == Force::Offered || row.design.force == Force::OfferOrItsNamedLimit ||
                               typed.said.find("tubular") != std::string::npos;
        if (!ownAnswer)
            continue;
        Design beyond = row.design;
        beyond.bw = 1.01 * back.bw;
        const Press past = Calc(beyond);
        EXPECT_FALSE(past.kept) << beyond.bw;
        if (row.beyondSays != nullptr) {
            EXPECT_EQ(past.said, row.beyondSays);
        } else {
            EXPECT_EQ(NamedBand(past.said), named) << past.said;
        }
    }
}

// The dialog's whole input space, designs drawn too wide to build: orders 2 to 23, every
// transfer table the tubular takes, ripple and cut-off levels, ends apart, narrow and
// wide bands, internal impedances down to a thousandth of the system's, each answer the
// force dialog takes. The band named typed back with everything else as it was builds,
// where the refusal was made with the force dialog's answer: its offer kept, or nothing
// forced (the offer's band builds unforced too); with a value of the user's own, the
// band named then builds with it, or the forced value is refused. No capacitor left
// negative is said without the band that builds, and what is kept meets the asked band.
Design DrawDesign(testing::SeededDraw& draw, double narrowestShare)
{
    static const char* const transfers[] = {"CHEBBUT", "BESS", "G_6", "G_12"};
    Design d;
    d.transfer = transfers[draw.Whole(0, 3)];
    // The g-value tables hold orders 2 or 3 to 10.
    d.order = std::string("CHEBBUT") == d.transfer ? draw.Whole(2, 23) : draw.Whole(3, 10);
    d.f0 = draw.LogUniform(1.0, 5000.0);
    d.bw = d.f0 * draw.LogUniform(narrowestShare, 1.99);
    d.ripple = draw.Chance(0.2) ? 0.0 : draw.LogUniform(1e-3, 3.0);
    d.cutoff = draw.Chance(0.5) ? 3.0 : std::max(d.ripple, draw.LogUniform(1e-3, 10.0));
    d.ze = draw.LogUniform(10.0, 200.0);
    d.zi = d.ze * draw.LogUniform(1e-3, 0.99);
    d.ratio = draw.Chance(0.5) ? 1.0 : draw.LogUniform(0.1, 10.0);
    d.force = static_cast<Force>(draw.Whole(0, 4));
    d.forced = d.force == Force::Capacitance ? draw.LogUniform(0.1, 1000.0)
               : d.force == Force::Impedance ? d.ze * draw.LogUniform(1e-3, 0.99)
                                              : draw.LogUniform(1.0, 1000.0);
    return d;
}

// Counts of a sample: refusals naming a band, and how the band typed back came out.
struct SampleCounts {
    int named = 0;
    int built = 0;           // typed back with the force dialog answered as before
    int offerBuilt = 0;      // ... of which with its offer kept, or nothing forced
    int offerRefused = 0;
    int refusedNegative = 0; // again for a capacitor left negative, naming a band or none
    int refusedOther = 0;
    int chainBuilt = 0; // the bands named in turn end in one that builds
};

// A refusal the design's own rules make of a value forced in the force dialog: the
// capacitance or inductance asked needs resonators at or above the system impedance,
// or no band builds with it.
bool ForcedValueRefused(const std::string& text)
{
    return text == SmallCapacitanceMessage || text == DesignFailMessage ||
           text.find("and at every narrower band too") != std::string::npos;
}

class LcTubularBandSample : public LcTubularBandTest {
protected:
    // Draws `draws` designs from `seed`; each refused naming a band has that band typed
    // back, and each band named after it in turn (three at the most). A band named before
    // the force dialog opened is promised for its offer kept; unforced it builds too, or
    // names the band that does; a value of the user's own builds, or is refused, or the
    // band named builds with it.
    SampleCounts Run(unsigned seed, int draws, double narrowestShare, bool log)
    {
        testing::SeededDraw draw(seed);
        SampleCounts counts;
        for (int k = 0; k < draws; ++k) {
            const Design d = DrawDesign(draw, narrowestShare);
            const Press first = Calc(d);
            if (log)
                std::printf("draw %d %s: %s\n", k, first.kept ? "kept" : "refused", Describe(d).c_str());
            EXPECT_FALSE(NegativeCapacitorUnnamed(first.said)) << Describe(d) << ": " << first.said;
            if (first.kept) {
                EXPECT_EQ(KeptMisses(d), "") << Describe(d);
            }
            std::string named = NamedBand(first.said);
            if (first.kept || named.empty())
                continue;
            ++counts.named;
            EXPECT_EQ(first.focused, "BW") << first.said;
            const bool offer = d.force == Force::Offered || d.force == Force::None;
            Design back = d;
            bool builds = false;
            std::string said = first.said;
            for (int step = 0; step < 3 && !named.empty() && !builds; ++step) {
                back.bw = std::stod(named);
                const Press again = Calc(back);
                builds = again.kept;
                if (log)
                    std::printf("  after \"%s\" typed back %s: %s\n", said.c_str(), named.c_str(),
                                builds ? "built" : again.said.c_str());
                if (step == 0) {
                    const bool negative = again.said.find("negative") != std::string::npos ||
                                          NegativeCapacitorUnnamed(again.said);
                    ++(builds ? counts.built : negative ? counts.refusedNegative : counts.refusedOther);
                    if (offer)
                        ++(builds ? counts.offerBuilt : counts.offerRefused);
                    if (d.force == Force::Offered) {
                        EXPECT_TRUE(builds) << Describe(back) << " after \"" << said << "\": " << again.said;
                    }
                }
                EXPECT_FALSE(NegativeCapacitorUnnamed(again.said)) << Describe(back) << ": " << again.said;
                if (builds) {
                    EXPECT_EQ(KeptMisses(back), "") << Describe(back);
                } else if (offer) {
                    EXPECT_FALSE(NamedBand(again.said).empty()) << Describe(back) << ": " << again.said;
                } else {
                    EXPECT_TRUE(ForcedValueRefused(again.said) || !NamedBand(again.said).empty())
                        << Describe(back) << ": " << again.said;
                }
                said = again.said;
                named = NamedBand(again.said);
            }
            counts.chainBuilt += builds ? 1 : 0;
            if (offer) {
                EXPECT_TRUE(builds) << Describe(back) << ": " << said;
            }
        }
        return counts;
    }
};

TEST_F(LcTubularBandSample, ANamedBandTypedBackBuilds)
{
    // Bands of 2 % of the centre up: most are refused, at the couplings or at the passes.
    const SampleCounts counts = Run(7301, 24, 0.02, false);
    EXPECT_GE(counts.named, 12);
}

// The long run, for the counts: CORVANE_LCT_SEED, CORVANE_LCT_DRAWS (200), the log of
// every draw with CORVANE_LCT_LOG.
TEST_F(LcTubularBandSample, DISABLED_Large)
{
    const char* seed = std::getenv("CORVANE_LCT_SEED");
    const char* draws = std::getenv("CORVANE_LCT_DRAWS");
    const SampleCounts counts = Run(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 1u,
                                    draws != nullptr ? std::atoi(draws) : 200, 1e-4,
                                    std::getenv("CORVANE_LCT_LOG") != nullptr);
    std::printf("named %d: typed back built %d (offer kept or nothing forced: built %d, refused %d), refused again "
                "for a negative capacitor %d, otherwise %d; the bands named in turn end in one that builds %d; "
                "slowest press %.2f s\n",
                counts.named, counts.built, counts.offerBuilt, counts.offerRefused, counts.refusedNegative,
                counts.refusedOther, counts.chainBuilt, slowestSeconds_);
}

} // namespace
} // namespace corvane
