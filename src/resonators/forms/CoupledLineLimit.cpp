#include "resonators/forms/CoupledLineLimit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "design/LimitText.h"
#include "design/NumberText.h"
#include "design/PressClock.h"
#include "design/forms/EditNumbers.h"
#include "platform/HeldMessages.h"
#include "resonators/forms/LineCalculatorForm.h"

namespace corvane {

namespace {

// The Coupling (dB) field's top halved down to below a ten-thousandth of a dB.
constexpr double CouplingGridTop = 300.0;
constexpr int CouplingGridHalvings = 22;
// Impedances and the even-odd difference: the Impedance field's top halved down to a
// millionth of an ohm.
constexpr double ImpedanceGridTop = FieldRanges::Impedance.high;
constexpr int ImpedanceGridHalvings = 40;
// The bisection stops at a ten-thousandth of the grid value; LimitText adds the digits.
constexpr double SearchPrecision = 1e-4;

// Whether the pair builds with its two input fields at given base values, quietly, as
// the dialog would read and calculate them; each pair tried once, none begun once the
// longest trial so far would outrun the press's time.
class PairTrials {
public:
    // The Calc is the first trial: its time is the longest so far.
    PairTrials(ClineStructure structure, bool inputModeZ, const ClineValues& typed, double calcSeconds)
        : structure_(structure), inputModeZ_(inputModeZ), typed_(typed), longest_(calcSeconds)
    {
    }
    bool Builds(double first, double second)
    {
        const std::pair<double, double> key{first, second};
        if (const auto known = verdicts_.find(key); known != verdicts_.end())
            return known->second;
        if (!PressTimeLeft(longest_)) {
            outOfTime_ = true;
            return false;
        }
        const double start = ThreadProcessorSeconds();
        ClineValues v = typed_;
        v.input1 = first;
        v.input2 = second;
        bool builds = ReadAsTyped(v) && CheckClineInputs(structure_, inputModeZ_, v) == ClineRefusal::None;
        if (builds) {
            HeldMessages held(HeldMessages::Prompts::Hold);
            CalculateCline(structure_, inputModeZ_, v);
            builds = ClineFailure(v).empty();
        }
        longest_ = std::max(longest_, ThreadProcessorSeconds() - start);
        // A fit the press's end cut short is no verdict.
        if (!PressTimeLeft()) {
            outOfTime_ = true;
            return false;
        }
        return verdicts_[key] = builds;
    }
    bool OutOfTime() const { return outOfTime_; }
    const ClineValues& Typed() const { return typed_; }
    bool ModeZ() const { return inputModeZ_; }

private:
    // The fields' own ranges: a value they refuse is no limit to name.
    bool ReadAsTyped(const ClineValues& v) const
    {
        return FieldRanges::Impedance.Contains(v.input1) &&
               (inputModeZ_ ? FieldRanges::Impedance : FieldRanges::Level).Contains(v.input2);
    }

    ClineStructure structure_;
    bool inputModeZ_;
    ClineValues typed_;
    double longest_;
    bool outOfTime_ = false;
    std::map<std::pair<double, double>, bool> verdicts_;
};

// One field searched along a grid variable x > 0: the field's base value at x.
struct Axis {
    ClineField field;
    bool coupling;      // x moves the coupling ...
    bool largerXLooser; // ... and a larger x couples less
    bool xRaisesValue;
    double typedX;
    double top;
    int halvings;
    double basePerShown;
    std::function<double(double)> valueAt;
};

bool BuildsWith(PairTrials& trials, const Axis& axis, double value)
{
    const ClineValues& v = trials.Typed();
    return axis.field == ClineField::First ? trials.Builds(value, v.input2) : trials.Builds(v.input1, value);
}

// The edge nearest the typed value towards larger x or smaller, as a limit that builds.
std::optional<ClineLimit> LimitAlong(const Axis& axis, bool larger, PairTrials& trials)
{
    const auto buildsAtX = [&](double x) { return x > 0.0 && BuildsWith(trials, axis, axis.valueAt(x)); };
    const double edge = NearestPassingEdge(axis.typedX, larger, axis.top, axis.halvings, buildsAtX, SearchPrecision);
    if (trials.OutOfTime() || std::isnan(edge))
        return std::nullopt;
    const bool atLeast = larger == axis.xRaisesValue;
    const auto buildsShown = [&](double shown) { return BuildsWith(trials, axis, shown * axis.basePerShown); };
    const std::string text = LimitText(axis.valueAt(edge) / axis.basePerShown,
                                       atLeast ? Allowed::AtLeast : Allowed::AtMost, buildsShown,
                                       linecalc::LimitFigures);
    double shown = 0.0;
    if (!ParseNumber(text, shown) || trials.OutOfTime() || !buildsShown(shown))
        return std::nullopt;
    return ClineLimit{axis.field, atLeast, axis.coupling, larger == axis.largerXLooser, text};
}

// Mode C's Coupling (dB) and mode Z's Even Impedance, over the other fields as typed.
Axis SecondAxis(const PairTrials& trials, double ohmsPerShown)
{
    const ClineValues& v = trials.Typed();
    if (!trials.ModeZ())
        return {ClineField::Second, true, true, true, v.input2, CouplingGridTop, CouplingGridHalvings, 1.0,
                [](double db) { return db; }};
    const double zoo = v.input1;
    return {ClineField::Second, true, false, true, v.input2 - zoo, ImpedanceGridTop, ImpedanceGridHalvings,
            ohmsPerShown, [zoo](double apart) { return zoo + apart; }};
}

// Mode Z's Odd Impedance below the Even as typed, or mode C's Impedance.
Axis FirstAxis(const PairTrials& trials, double ohmsPerShown)
{
    const ClineValues& v = trials.Typed();
    if (!trials.ModeZ())
        return {ClineField::First, false, false, true, v.input1, ImpedanceGridTop, ImpedanceGridHalvings,
                ohmsPerShown, [](double z) { return z; }};
    const double zoe = v.input2;
    return {ClineField::First, true, false, false, zoe - v.input1, ImpedanceGridTop, ImpedanceGridHalvings,
            ohmsPerShown, [zoe](double apart) { return zoe - apart; }};
}

// A looser coupling before a tighter one; an impedance on the nearer side.
std::optional<ClineLimit> LimitOn(const Axis& axis, PairTrials& trials)
{
    if (axis.coupling) {
        for (const bool larger : {axis.largerXLooser, !axis.largerXLooser}) {
            auto limit = LimitAlong(axis, larger, trials);
            if (limit || trials.OutOfTime())
                return limit;
        }
        return std::nullopt;
    }
    auto above = LimitAlong(axis, true, trials);
    auto below = trials.OutOfTime() ? std::nullopt : LimitAlong(axis, false, trials);
    if (!above || !below)
        return above ? above : below;
    const auto distance = [&axis](const ClineLimit& l) {
        double shown = 0.0;
        ParseNumber(l.text, shown);
        return std::fabs(std::log(shown * axis.basePerShown / axis.typedX));
    };
    return distance(*above) <= distance(*below) ? above : below;
}

} // namespace

ClineLimitSearch ClineLimitThatBuilds(ClineStructure structure, bool inputModeZ, const ClineValues& typed,
                                      double ohmsPerShown, double calcSeconds)
{
    PairTrials trials(structure, inputModeZ, typed, calcSeconds);
    for (const Axis& axis : {SecondAxis(trials, ohmsPerShown), FirstAxis(trials, ohmsPerShown)}) {
        if (auto limit = LimitOn(axis, trials))
            return {limit, false};
        if (trials.OutOfTime())
            return {std::nullopt, true};
    }
    return {};
}

} // namespace corvane
