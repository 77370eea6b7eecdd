#pragma once
// A limit a notch's refusal names, typed back: at the limit the notch builds (within the
// asked response, or told what it misses; a refusal at another field naming its own
// limit also holds), and 1 % beyond it is refused at the same field.

#include <optional>
#include <regex>
#include <string>

#include "NotchDialogRoad.h"

namespace corvane::testing {

struct NamedLimit {
    std::string field; // the dialog field it bounds
    double value = 0.0;
    bool upper = true; // a most (else a least)
    bool open = false; // "below"/"above": the limit itself is out
    bool percent = false; // of the centre frequency, in whole percents ("...is 32%!")
};

inline double FieldValue(const NotchTyped& c, const std::string& field)
{
    return field == "FO" ? c.f0 : field == "BW" ? c.width : field == "BWC" ? c.cutoffDb : field == "RP" ? c.rippleDb
         : field == "T" ? c.ends : field == "ZE" ? c.systemOhms : field == "Profile" ? c.lineDeg
         : field == "DK" ? (c.type == HybridNotch ? c.inductorNh : c.lineOhms) : 0.0;
}

inline void SetField(NotchTyped& c, const std::string& field, double v)
{
    (field == "FO" ? c.f0 : field == "BW" ? c.width : field == "BWC" ? c.cutoffDb : field == "RP" ? c.rippleDb
     : field == "T" ? c.ends : field == "ZE" ? c.systemOhms : field == "Profile" ? c.lineDeg
     : c.type == HybridNotch ? c.inductorNh : c.lineOhms) = v;
}

// The limit message names for the field that holds the focus (the bandwidth for the
// ceramic's package, the centre for its frequency limits), the side the typed value broke.
inline std::optional<NamedLimit> LimitNamed(const NotchTyped& typed, const NotchCalc& r)
{
    if (r.accepted || r.notices.size() != 1) {
        return {};
    }
    const std::string& m = r.notices.front();
    const std::string number = "([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)";
    std::smatch g;
    NamedLimit l;
    l.field = r.focus;
    if (std::regex_search(m, g, std::regex("package is " + number + "%"))) {
        return NamedLimit{"BW", std::stod(g[1].str()), true, false, true};
    }
    if (std::regex_search(m, g, std::regex("Freq\\. limits with this size and material are +" + number + " [A-Za-z]+ to +" + number))) {
        const double lo = std::stod(g[1].str()), hi = std::stod(g[2].str());
        return NamedLimit{"FO", typed.f0 > hi ? hi : lo, typed.f0 > hi, false, false};
    }
    if (l.field.empty() || l.field == "Calc" || l.field == "N") {
        return {};
    }
    const double at = FieldValue(typed, l.field);
    if (std::regex_search(m, g, std::regex("(from|above) " + number + " (to|up to|and below) " + number))) {
        const double lo = std::stod(g[2].str()), hi = std::stod(g[4].str());
        l.upper = at > hi || (g[3].str() == "and below" && at >= hi);
        l.value = l.upper ? hi : lo;
        l.open = l.upper ? g[3].str() == "and below" : g[1].str() == "above";
        return l;
    }
    if (std::regex_search(m, g, std::regex("(at most|at least|below|above) " + number))) {
        l.value = std::stod(g[2].str());
        l.upper = g[1].str() == "at most" || g[1].str() == "below";
        l.open = g[1].str() == "below" || g[1].str() == "above";
        return l;
    }
    return {};
}

// The value to type for a limit (an open one a hair inside: half a percent), and 1 % beyond
// (a whole percent of the centre for a percentage).
inline double AtLimit(const NamedLimit& l, const NotchTyped& c)
{
    const double v = l.percent ? l.value / 100 * c.f0 : l.value;
    return l.open ? (l.upper ? v * 0.995 : v * 1.005) : v;
}

inline double BeyondLimit(const NamedLimit& l, const NotchTyped& c)
{
    if (l.percent) {
        return (l.value + 1) / 100 * c.f0;
    }
    return l.upper ? l.value * 1.01 : l.value / 1.01;
}

// The notch road with the named limits typed back.
class NotchLimitRoad : public NotchDialogRoad {
protected:
    // Types back the limit r names for `typed`: at it the notch builds within or told
    // (or is refused at another field naming its own limit), and 1 % beyond it is refused
    // at the same field. Empty when so (or no limit named), else what fails; `named` is
    // set when a limit was named.
    std::string TypeBackNamedLimit(const NotchTyped& typed, const NotchCalc& r, bool* named = nullptr)
    {
        const std::optional<NamedLimit> l = LimitNamed(typed, r);
        if (named != nullptr) {
            *named = l && l->value != 0.0;
        }
        if (!l || l->value == 0.0) {
            return ""; // no number, or "above 0" for the ends: no notch has a single termination
        }
        std::string fails;
        NotchTyped at = typed;
        SetField(at, l->field, AtLimit(*l, typed));
        NotchCalc calc;
        const NotchJudgement j = DesignAndJudge(at, &calc);
        const std::optional<NamedLimit> other = LimitNamed(at, calc);
        if (!calc.accepted && !(other && other->field != l->field)) {
            fails += l->field + " at its named limit " + TypedText(AtLimit(*l, typed)) + " refused: " +
                     (calc.notices.empty() ? "" : calc.notices.front()) + "; ";
        } else if (!j.faults.empty()) {
            fails += l->field + " at its named limit " + TypedText(AtLimit(*l, typed)) + ": " + j.faults;
        }
        NotchTyped beyond = typed;
        SetField(beyond, l->field, BeyondLimit(*l, typed));
        const NotchCalc b = Design(beyond);
        const std::optional<NamedLimit> again = LimitNamed(beyond, b);
        if (b.accepted || !again || again->field != l->field) {
            fails += l->field + " 1 % beyond its named limit, " + TypedText(BeyondLimit(*l, typed)) +
                     ", not refused there; ";
        }
        return fails;
    }
};

} // namespace corvane::testing
