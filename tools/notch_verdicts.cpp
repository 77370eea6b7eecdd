// A seeded sample of the notches (hybrid with and without a tapped inductor, ceramic,
// capacitor-loaded line) over everything their dialog accepts, each designed by its
// engine as the dialog's Calc does and judged by a dense sweep of its own: one line per
// design with the verdict, every message shown and the numbers measured, for comparing
// one build with another.
//     notch_verdicts [draws per kind] [seed] > verdicts.tsv
//     notch_verdicts one KIND N F0 B RIPPLE CUTOFF RATIO Z0 L_NH ZR DEG ER   (MHz, dB, ohms; KIND 0..3)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/TemBlock.h"
#include "platform/Ui.h"
#include "prototype/ProtoChoice.h"
#include "synthesis/NotchResonators.h"
#include "synthesis/ResponseTuner.h"

#include "support/SilentUi.h"

namespace {

using namespace corvane;

// Answers each message box with OK so a design runs without waiting, and keeps the texts in the
// order shown. main clears them before each design and reads them afterwards for the verdict and
// the output line.
class RecordingUi final : public testing::SilentUi {
public:
    int MessageBox(std::string_view, std::string_view text, MessageButtons) override
    {
        texts.emplace_back(text);
        return IdOk;
    }
    std::vector<std::string> texts;
};

enum Kind { Hybrid, Spaced, Ceramic, LoadedLine };
const char* KindName(int k)
{
    return k == Hybrid ? "hybrid" : k == Spaced ? "spacedLC" : k == Ceramic ? "ceramic" : "loaded";
}

// Frequencies are in Hz, levels in dB, and lxNh stays in nanohenries until Prepare converts it.
// main fills this by position in its "one" mode, so reordering the members would silently
// misassign the arguments.
struct Draw {
    int kind, order;
    double f0, width, ripple, cutoff, ratio, z0, lxNh, zr, deg, er;
};

// Each value consumes numbers from the shared generator, so adding, removing or reordering a draw
// changes all later designs for the same seed. Outputs of two builds compare line by line only
// while this sequence stays the same.
Draw DrawOne(std::mt19937& random, int kind)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto logUniform = [&](double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); };
    const auto oneIn = [&](int n) { return std::uniform_int_distribution<int>(1, n)(random) == 1; };
    const bool ceramic = kind == Ceramic;
    Draw d{};
    d.kind = kind;
    d.order = std::uniform_int_distribution<int>(ceramic ? 2 : 1, ceramic ? 10 : 12)(random);
    d.f0 = logUniform(10e6, 10e9);
    // One draw in five is wide. Staying below twice f0 keeps the lower edge positive, which the
    // square root for the geometric centre needs: at 1.99 the lower edge is still 0.005 f0.
    d.width = d.f0 * (oneIn(5) ? uniform(0.2, ceramic ? 0.325 : 1.99) : logUniform(0.002, 0.2));
    // Zero needs a case of its own because a logarithmic draw cannot reach it; it sends Judge down
    // its no-ripple branch.
    d.ripple = oneIn(8) ? 0.0 : logUniform(0.001, oneIn(4) ? 3.0 : 1.0);
    d.cutoff = oneIn(3) ? d.ripple : logUniform(std::max(d.ripple, 0.01), oneIn(4) ? 60.0 : 6.0);
    d.ratio = oneIn(6) ? 1.0 : oneIn(8) ? (oneIn(2) ? 1e-3 : 1e3) : logUniform(1e-3, 1e3);
    d.z0 = logUniform(5, 500);
    d.lxNh = logUniform(0.1, 1000);
    d.zr = logUniform(1, 1000);
    d.deg = uniform(1, 89);
    const double ers[] = {5.6, 9.93, 20.0, 38.0, 79.0, 92.0};
    d.er = ers[std::uniform_int_distribution<int>(0, 5)(random)];
    return d;
}

void Prepare(const Draw& d)
{
    AllocateDesignBlocks();
    SPECDAT& s = *SpecBlock;
    // Both inductor kinds share type 29; what separates them is InternalImpedance below.
    s.DesignType = d.kind == Ceramic ? 30 : d.kind == LoadedLine ? 31 : 29;
    s.Order = d.order;
    s.CenterFrequency = d.f0;
    s.Bandwidth = d.width;
    s.RippleDb = d.ripple;
    s.BandwidthLevelDb = d.cutoff;
    s.TerminationRatio = d.ratio;
    s.TransferType = TransferChebyshev;
    s.SystemImpedance = d.z0;
    // One field with two meanings: an inductance in henries for Hybrid (100 nH becomes 1e-7), zero
    // for Spaced, and the drawn impedance in ohms for the other two kinds.
    s.InternalImpedance = d.kind == Hybrid ? d.lxNh * 1e-9 : d.kind == Spaced ? 0.0 : d.zr;
    s.ResonatorLengthDeg = d.deg;
    s.CeramicEr = d.er;
    s.CeramicSizeMm = 4.0;
    TemBlock->dielectricConstant = 1.0;
}

// Power loss ratio less one: 3 dB gives about 0.995, and 0 dB gives 0.
double Excess(double db) { return std::pow(10.0, db / 10.0) - 1.0; }

// The loss there; a lossless transmission zero (NaN) as 400 dB.
double Loss(double f)
{
    const double l = LosslessLossDb(f);
    return std::isnan(l) ? 400.0 : l;
}

struct Judged {
    // The infinite start makes a design fail the edge limit in main if either stop-band edge is
    // not found.
    double edgeOff = INFINITY, passOverDb = 0.0, centreDb = 0.0;
};

// Stop-band edges by a dense walk out of the centre; the pass band beside them from the
// ripple edge out to three widths beyond the asked edges, 20001 points a side.
Judged Judge(const Draw& d)
{
    // The asked edges lie evenly about f0, but the sweep starts from their geometric mean: edges
    // of 900 and 1100 MHz give 995, not 1000.
    const double f1 = d.f0 - d.width / 2, f2 = d.f0 + d.width / 2, w = d.width, fg = std::sqrt(f1 * f2);
    const double ripple = d.ripple;
    const double cutoff = std::max(d.cutoff, ripple);
    const double flat = ImpliedFlatLossDb(d.ratio, d.order, ripple);
    const double level = flat + cutoff;
    Judged j;
    j.centreDb = Loss(fg);
    double edges[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1.0 : 1.0;
        constexpr int Steps = 30000;
        // Each step is 3w/30000, a ten-thousandth of the width, far finer than the 0.021 limit in
        // main. The first point below the level counts as the edge, so a dip inside the stop band
        // shows up as an edge error. On a wide notch the lower walk can reach zero frequency and
        // stops there.
        for (int k = 1; k <= Steps; ++k) {
            const double f = fg + sign * 3.0 * w * k / Steps;
            if (f <= 0) {
                break;
            }
            if (Loss(f) < level) {
                edges[side] = f;
                break;
            }
        }
    }
    if (edges[0] != 0 && edges[1] != 0) {
        j.edgeOff = std::max(std::fabs(edges[0] - f1), std::fabs(edges[1] - f2)) / w;
    }
    // Ripple edge as a band-stop low-pass omega.
    double re = 1.0;
    if (ripple > 0 && cutoff > ripple) {
        // Inverts the Chebyshev loss formula, with the asked edges at omega 1. For order 3, 0.1 dB
        // ripple and a 3 dB cutoff: the root is 6.54, its acosh 2.565, a third of that 0.855, and
        // 1/cosh gives 0.72. With cutoff equal to ripple, re stays 1.
        re = 1.0 / std::cosh(std::acosh(std::sqrt(Excess(cutoff) / Excess(ripple))) / d.order);
    } else if (ripple == 0) {
        // Without ripple the maximally flat 0.1 dB point serves as the edge: order 3 with a 3 dB
        // cutoff gives about 0.53. A cutoff under 0.1 dB would give more than 1, and a zero cutoff
        // infinity, so the next line caps it.
        re = std::pow(Excess(0.1) / Excess(cutoff), 0.5 / d.order);
        re = std::min(re, 1.0);
    }
    const double rel = w / fg;
    const double a = rel / re / 2.0;
    // Solves |f/fg - fg/f| = rel/re for the frequency on each side. With re = 1 this returns the
    // asked edges f1 and f2; a smaller re moves both outwards.
    const double inner[2] = {fg * (-a + std::sqrt(a * a + 1)), fg * (a + std::sqrt(a * a + 1))};
    // Starts the samples 2 % of the width further out, so a small edge shift of the kind main
    // tolerates is not charged again as pass-band loss.
    const double trim = 0.02 * w;
    double most = -INFINITY;
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -1.0 : 1.0;
        const double from = inner[side] + sign * trim;
        const double to = side == 0 ? std::max(f1 - 3 * w, 1e-3 * f1) : f2 + 3 * w;
        // The ripple edge can lie beyond the end of the sweep; sampling would then run back
        // towards the notch, so that side is left out. If both are, most stays at minus infinity
        // and the excess becomes 0.
        if (sign * (to - from) <= 0) {
            continue;
        }
        constexpr int Points = 20000;
        for (int k = 0; k <= Points; ++k) {
            most = std::max(most, Loss(from + (to - from) * k / Points));
        }
    }
    j.passOverDb = std::max(0.0, most - (flat + ripple));
    return j;
}

// The dialog's length check: main refused a length over the longest that taps; this
// build one that no tap realises (LoadedLineTapped), or when the ends are the cause at
// the ratio field (NearestTappedRatio).
bool RefusedLength(const Draw& d, double fg)
{
#ifdef NOTCH_VERDICTS_MAIN
    return d.deg > LongestTappedLineDeg(fg);
#else
    (void)d;
    // A nearest ratio of 0 also counts as a refusal here, unlike in RefusedAtAField. Both compare
    // exactly, so a ratio passes only if it comes back unchanged.
    return !LoadedLineTapped(fg) || NearestTappedRatio(fg) != SpecBlock->TerminationRatio;
#endif
}

// The dialog's check of the ratio (this build only).
bool RefusedAtAField(std::string& verdict)
{
#ifdef NOTCH_VERDICTS_MAIN
    (void)verdict;
    return false;
#else
    const SPECDAT& s = *SpecBlock;
    const double fg = std::sqrt((s.CenterFrequency - s.Bandwidth / 2) * (s.CenterFrequency + s.Bandwidth / 2));
    const double nearest = NearestTappedRatio(fg);
    // A result of 0 is not treated as a ratio to offer: the design goes on to its engine.
    if (nearest != s.TerminationRatio && nearest != 0.0) {
        verdict = "refused-ratio";
        return true;
    }
    return false;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // Fourteen arguments are the program name, "one" and the twelve values.
    const bool one = argc == 14 && std::string(argv[1]) == "one";
    const int perKind = one ? 1 : argc > 1 ? std::atoi(argv[1]) : 25;
    const unsigned seed = !one && argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 65u;
    RecordingUi ui;
    SetCurrentUi(&ui);
    std::mt19937 random(seed);
    for (int n = 0; n < perKind; ++n) {
        for (const int kind : {Hybrid, Spaced, Ceramic, LoadedLine}) {
            Draw d = DrawOne(random, kind);
            if (one) {
                const auto at = [&](int i) { return std::atof(argv[i]); };
                // The kind loop still runs in this mode and skips all but the one asked for; a
                // KIND outside 0 to 3 prints nothing.
                if (std::atoi(argv[2]) != kind) {
                    continue;
                }
                d = Draw{kind, std::atoi(argv[3]), at(4) * 1e6, at(5) * 1e6, at(6), at(7), at(8), at(9), at(10), at(11), at(12), at(13)};
            }
            Prepare(d);
            ui.texts.clear();
            int result = MakeLowpassPrototype();
            const double fg = std::sqrt((d.f0 - d.width / 2) * (d.f0 + d.width / 2));
            std::string verdict;
            // Zero means success so far, and each later stage runs only on zero. The length check
            // comes before the ratio check, so a loaded line that fails both is reported as
            // refused-length.
            if (result == 0 && kind == LoadedLine && RefusedLength(d, fg)) {
                verdict = "refused-length";
                result = 1;
            } else if (result == 0 && RefusedAtAField(verdict)) {
                result = 1;
            } else if (result == 0) {
                // Quality factors this high make element losses negligible, in keeping with the
                // lossless response that Judge measures.
                AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
                result = kind == Ceramic      ? DesignCeramicCoaxBandStop(fg)
                         : kind == LoadedLine ? DesignCapLoadedStub(fg)
                                              : DesignLcDistributedHybrid(fg);
                // "kept" is provisional: a result of 0 is judged below and its verdict replaced.
                verdict = result != 0 ? "refused" : "kept";
            } else {
                verdict = "refused-prototype";
            }
            Judged j;
            bool told = false;
            for (const auto& t : ui.texts) {
                // Matches the start of the message only, so rewording that text in the engine
                // would turn "told" verdicts into "silently-outside".
                told = told || t.rfind("The tuned notch misses", 0) == 0;
            }
            if (result == 0) {
                j = Judge(d);
                // Both limits must hold: on a 200 MHz notch the worse edge may be off by 4.2 MHz,
                // and the pass band may exceed flat loss plus ripple by 0.11 dB.
                const bool within = j.edgeOff <= 0.021 && j.passOverDb <= 0.11;
                verdict = within ? (told ? "kept-told-within" : "within") : (told ? "told" : "silently-outside");
            }
            std::string messages;
            for (const auto& t : ui.texts) {
                messages += (messages.empty() ? "" : " | ") + t;
            }
            for (char& c : messages) {
                // A tab or line break inside a message would split the row or shift its columns.
                c = c == '\n' || c == '\t' ? ' ' : c;
            }
            // Refused designs get a row too, with the untouched defaults: an infinite edge and
            // zeros for the other two measurements.
            std::printf("%d\t%s\t%s\tN %d f0 %.9g B %.9g rip %.6g cut %.6g r %.6g z0 %.6g L %.6g nH Zr %.6g deg %.6g er %g"
                        "\tedge %.4f pass %.3f centre %.1f\t%zu msgs\t%s\n",
                        n, KindName(kind), verdict.c_str(), d.order, d.f0 / 1e6, d.width / 1e6, d.ripple, d.cutoff,
                        d.ratio, d.z0, kind == Hybrid ? d.lxNh : 0.0, d.zr, d.deg, d.er, j.edgeOff, j.passOverDb,
                        j.centreDb, ui.texts.size(), messages.c_str());
            // Flushing each row keeps the finished ones in a redirected file if a later design
            // crashes or hangs.
            std::fflush(stdout);
        }
    }
    return 0;
}
