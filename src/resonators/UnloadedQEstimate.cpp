/*
 * Works out the starting Q figures of the current design and stores them in the shared blocks.
 * EstimateUnloadedQ picks the path from the design type in SPECDAT: the ceramic kinds combine a
 * dielectric and a conductor Q into one unloaded Q, the rest set element Q's in ANAPARAM from
 * TEMDAT and the centre frequency. A dielectric constant outside the table can lead to a question,
 * whose answer is kept for later calls. The window check reads the same SPECDAT fields, so they
 * must be set first.
 */
#include "resonators/UnloadedQEstimate.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

#include "design/Blocks.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "design/AnalysisBlock.h"
#include "platform/Ui.h"
#include "resonators/ConductorQ.h"
#include "design/TemBlock.h"

namespace corvane {

namespace {

constexpr double SpeedOfLight = 299792458.0;
constexpr double InchPerMetre = 39.37007874015748;
constexpr double InchPerMm = 0.03937007874015748;
constexpr int CoaxResonatorType = 36;

std::map<double, double>& MaterialAnswers()
{
    static std::map<double, double> answers;
    return answers;
}

bool CeramicKind(int type) { return type == 36 || type == 16 || type == 30; }
bool TemKind(int type) { return type >= 6 && type <= 10; }

// Material Q at 1 GHz: the table, an earlier answer, or a new question.
std::optional<double> MaterialQAt1GHz(double k, MaterialQuestion question)
{
    if (const auto listed = ListedMaterialQAt1GHz(k))
        return listed;
    auto& answers = MaterialAnswers();
    // The key must be the very same double: an answer given for 37.5 is not found for 37.50001.
    if (const auto it = answers.find(k); it != answers.end())
        return it->second;
    // Tested after the lookup, so a caller that may not ask still gets an earlier answer.
    if (question == MaterialQuestion::DoNotAsk)
        return std::nullopt;
    const auto answer = CurrentUi().InputBox(MaterialQuestionCaption, MaterialQuestionPrompt, " ");
    // Neither a cancel nor a refused text is stored, so the next call that may ask puts the
    // question again.
    if (!answer) {
        ShowSystemMessage(MaterialQCancelledMessage);
        return std::nullopt;
    }
    double q = 0.0;
    if (!ParseNumber(*answer, q) || !(q > 0.0)) {
        ShowSystemMessage(MaterialQRefusedMessage);
        return std::nullopt;
    }
    answers[k] = q;
    return q;
}

bool EstimateCeramic(MaterialQuestion question)
{
    SPECDAT& spec = *SpecBlock;
    const double f0 = spec.CenterFrequency;
    const auto qd1 = MaterialQAt1GHz(spec.CeramicEr, question);
    if (!qd1)
        return false;
    const double qd = MaterialQAt(spec.CeramicEr, *qd1, f0);
    const double length = CoaxResonatorLengthInch(spec.ResonatorLengthDeg, spec.CeramicEr, f0);
    const double qc = CeramicConductorQ(spec.CeramicSizeMm, f0);
    // The losses add, so the Q's combine as reciprocals: with K 38, 6 mm, 90 degrees and 1 GHz,
    // 45000 and about 664 give about 654. The test avoids a division by zero.
    double qu = qd + qc != 0.0 ? qd * qc / (qd + qc) : 0.0;
    // A resonator short against its cross-section loses more in its ends.
    const double r = length / (InchPerMm * spec.CeramicSizeMm + 0.004);
    // The same resonator is 0.479 inch long, so r is 1.99 and the factor 0.953, leaving a Q of
    // about 624. The factor reaches 1 at r = 2.72, and longer resonators gain nothing.
    const double derating = r > 0.0 ? 0.15 * std::log(r) + 0.85 : 1.0;
    if (derating < 1.0)
        qu *= derating;
    spec.CoaxLength = length;
    spec.Qd = qd;
    spec.Qc = qc;
    spec.UnloadedQ = qu;
    return true;
}

// Conductor Q of the middle line of those TEMDAT holds (solved widths from slot 1 on,
// else the nominal width), alone in its medium; 0 when there is no such line.
double TemLineConductorQ(double f0)
{
    const TEMDAT& tem = *TemBlock;
    int lines = 0;
    // Slot 0 is skipped and the first width not above zero ends the row; the size test keeps the
    // index inside the array.
    while (lines + 1 < static_cast<int>(std::size(tem.width)) && tem.width[lines + 1] > 0.0)
        ++lines;
    // Five lines give slot 3, four give slot 2.
    const double w = lines > 0 ? tem.width[(lines + 1) / 2] : tem.nominalWidth;
    // The range test relies on the order of the TemMedium enumerators. EstimateElementQ takes the
    // 0 as no answer.
    if (!(w > 0.0) || tem.medium < TemMedium::RoundRod || tem.medium > TemMedium::Microstrip) {
        return 0.0;
    }
    RowLayout layout;
    layout.medium = tem.medium;
    layout.b = tem.groundPlaneSpacing;
    layout.t = tem.metalThickness;
    layout.er = tem.dielectricConstant;
    layout.cover = tem.coverHeight;
    return LoneLineConductorQ(layout, w, f0);
}

void EstimateElementQ(int type)
{
    const SPECDAT& spec = *SpecBlock;
    const TEMDAT& tem = *TemBlock;
    ANAPARAM& ana = *AnaBlock;
    const double f0 = spec.CenterFrequency;
    const double b = tem.groundPlaneSpacing;
    // Without a ground-plane spacing (or package height) and a frequency there is
    // nothing to estimate from: a Q of 0 would make the analysis lossless or undefined.
    if (!(b > 0.0) || !std::isfinite(b) || !(f0 > 0.0) || !std::isfinite(f0))
        return;
    const double rootMHz = std::sqrt(f0 * 1e-6);
    // With b = 0.5 and 100 MHz the root is 10, so IndQ is 150 and, for the kinds outside 6 to 10,
    // TLineQ is 350.
    ana.IndQ = 30.0 * b * rootMHz;
    if (!TemKind(type)) {
        ana.CapQ = 1000.0 / std::sqrt(f0 * 1e-9);
        ana.TLineQ = 70.0 * b * rootMHz;
        return;
    }
    ana.CapQ = 5000.0;
    const double lineQ = TemLineConductorQ(f0);
    if (tem.medium == TemMedium::RoundRod) {
        // The rods' rule of thumb stays where the metal allows it.
        const double rule = 70.0 * b * rootMHz;
        ana.TLineQ = lineQ > 0.0 ? std::min(rule, lineQ) : rule;
    } else if (lineQ > 0.0) {
        // With no usable line width or medium, TLineQ keeps the value it already had.
        ana.TLineQ = lineQ;
    }
}

} // namespace

std::optional<double> ListedMaterialQAt1GHz(double k)
{
    struct Material {
        double k, q;
    };
    constexpr Material table[] = {{5.6, 12987.3}, {9.93, 10000}, {20, 10000}, {38, 45000}, {79, 4000}, {92, 4000}};
    for (const Material& m : table)
        if (k == m.k)
            return m.q;
    return std::nullopt;
}

double MaterialQAt(double k, double qAt1GHz, double f0)
{
    const double g = f0 * 1e-9;
    // At 4 GHz a 1-GHz value of 4000 becomes 1000 for K = 92 and 2000 for the others.
    return k == 92.0 ? qAt1GHz / g : qAt1GHz / std::sqrt(g);
}

double CeramicConductorQ(double sMm, double f0) { return (1.0 / 6.0) * std::sqrt(f0 * 1e-6) * 21.0 * sMm; }

double CoaxResonatorLengthInch(double degrees, double k, double f0)
{
    return (degrees / 360.0) * SpeedOfLight * InchPerMetre / (std::sqrt(std::fabs(k)) * f0);
}

bool EstimateUnloadedQ(MaterialQuestion question)
{
    const int type = SpecBlock->DesignType;
    if (CeramicKind(type))
        return EstimateCeramic(question);
    EstimateElementQ(type);
    return true;
}

void ForgetMaterialAnswers() { MaterialAnswers().clear(); }

// The length may run from 0.75 to 6 times the cross-section, and the longest gives the lowest
// frequency. K 38, 6 mm and 90 degrees allow about 338 to 2702 MHz, a ratio of 8 between the
// limits.
FrequencyWindow CoaxFrequencyWindow()
{
    const SPECDAT& spec = *SpecBlock;
    const double q = spec.DesignType == CoaxResonatorType ? spec.ResonatorLengthDeg / 360.0 : 0.25;
    const double shortest = 0.75 * spec.CeramicSizeMm * InchPerMm;
    const double longest = 6.0 * spec.CeramicSizeMm * InchPerMm;
    const double rootK = std::sqrt(std::fabs(spec.CeramicEr));
    const double wave = q * SpeedOfLight * InchPerMetre;
    return {wave / (rootK * longest), wave / (rootK * shortest)};
}

int CheckCoaxFrequencyLimits()
{
    const double f0 = SpecBlock->CenterFrequency;
    const FrequencyWindow window = CoaxFrequencyWindow();
    if (f0 >= window.low && f0 <= window.high)
        return 0;
    const DIMSET& dim = *DimBlock;
    const std::string unit = FieldText(dim.FrequencyUnit);
    // Three decimals, more where the lower limit would show fewer than three digits (tens
    // of MHz in GHz), each rounded inward so either limit typed back passes.
    const double lowShown = window.low / dim.FrequencyFactor, highShown = window.high / dim.FrequencyFactor;
    // A lower limit of 0.03377 gets four decimals and shows as 0.0338; one of 337.7 would need
    // none and is held at three.
    const int decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(lowShown))) - 1, 3, 12);
    const double scale = std::pow(10.0, decimals);
    CurrentUi().MessageBox("Corvane", FormatText("Freq. limits with this size and material are %10.*f %s to %10.*f %s",
                                          decimals, std::ceil(lowShown * scale) / scale, unit.c_str(), decimals,
                                          std::floor(highShown * scale) / scale, unit.c_str()),
                           MessageButtons::Ok);
    return -1;
}

} // namespace corvane
