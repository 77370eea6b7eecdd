#pragma once
// A limit a notch's refusal names, typed back: at the limit the notch builds (within the
// asked response, or told what it misses; a refusal at another field naming its own
// limit also holds), and 1 % beyond it is refused (at the same field, or at another
// naming its own limit).

#include <algorithm>
#include <cstdlib>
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
    // The other end of a run refused between two values named ("at most 452 or at least
    // 454"): values past it are allowed again; 0 where none.
    double runEnd = 0.0;
    bool AllowedAgain(double v) const { return runEnd > 0.0 && (upper ? v >= runEnd : v <= runEnd); }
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
        return NamedLimit{"BW", std::stod(g[1].str()), true, false, true, 0.0};
    }
    if (std::regex_search(m, g, std::regex("Freq\\. limits with this size and material are +" + number + " [A-Za-z]+ to +" + number))) {
        const double lo = std::stod(g[1].str()), hi = std::stod(g[2].str());
        return NamedLimit{"FO", typed.f0 > hi ? hi : lo, typed.f0 > hi, false, false, 0.0};
    }
    // The prototype's refusal of an even order's ends leaves the focus where it was; it
    // names the termination ratio's limits.
    if (m.rfind("For an even order the termination ratio", 0) == 0) {
        l.field = "T";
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
    if (std::regex_search(m, g, std::regex("at most " + number + " or at least " + number))) {
        // The typed value lies in the run between: the larger end named, the smaller allowed again.
        l.value = std::stod(g[2].str());
        l.upper = false;
        l.runEnd = std::stod(g[1].str());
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

// The notch as typed with `field` at v. The centre moves with its band: the ceramic's package holds
// the band to a part of the centre (32 %), which a centre moved under a band held in MHz
// would cross first, refused there and not at the centre's own limits.
inline NotchTyped WithField(const NotchTyped& typed, const std::string& field, double v)
{
    NotchTyped c = typed;
    SetField(c, field, v);
    if (field == "FO" && typed.f0 > 0.0) {
        c.width = typed.width * v / typed.f0;
    }
    return c;
}

// A notch refused at its band tries up to eight whole designs of the kept notch, a
// minute or more under the sanitizers: the cases that do so run with
// CORVANE_LONG_NOTCH_LIMITS set.
inline bool LongNotchLimitsAsked() { return std::getenv("CORVANE_LONG_NOTCH_LIMITS") != nullptr; }

// A hybrid notch (inductor in nH) and a loaded-line notch (line in ohms and degrees)
// between equal ends.
inline NotchTyped Hybrid(int n, double f0, double bw, double ripple, double cutoff, double nh)
{
    NotchTyped c{HybridNotch, n, f0, bw, ripple, cutoff, 1.0};
    c.inductorNh = nh;
    return c;
}

inline NotchTyped Loaded(int n, double f0, double bw, double ripple, double cutoff, double zr, double deg)
{
    NotchTyped c{LoadedLineNotch, n, f0, bw, ripple, cutoff, 1.0};
    c.lineOhms = zr;
    c.lineDeg = deg;
    return c;
}

// A refusal whose search for the nearest value that builds (the widest band held, the
// nearest length or impedance that builds) ran out of the processor time a Calc has, as a
// search does several times slower under the sanitizers: it names the field and no
// value, so it vouches for none either way.
inline bool SearchRanOut(const NotchCalc& r)
{
    return !r.accepted && !r.focus.empty() && r.notices.size() == 1 &&
           r.notices.front().find("was found within the time a Calc has") != std::string::npos;
}

// A refusal at the bandwidth promises that its resonators hold the band it names.
inline bool PromisesAHeldStopBand(const std::string& message)
{
    return message.find("a wider stop band is not held by its resonators") != std::string::npos;
}

// The notch road with the named limits typed back.
class NotchLimitRoad : public NotchDialogRoad {
protected:
    // Types back the limit r names for `typed`. At it the notch builds within or told
    // what the sweep confirms, holding the asked stop band where the message promised
    // that (by a sweep of the tests' own, 0.1 dB for its sampling); or it is refused at
    // another field naming its own limit, and that one typed back in turn ends, within
    // three fields, in a notch that builds. 1 % beyond is refused naming a limit;
    // half-way between the limit and the value typed, and the value typed, are refused
    // at the same field naming the same limit (or at another field naming its own); a
    // band beyond that builds holding its stop band is let be. Empty when so (or no
    // limit named), else what fails; `named` is set when a limit was named.
    std::string TypeBackNamedLimit(const NotchTyped& typed, const NotchCalc& r, bool* named = nullptr, int depth = 0)
    {
        const std::optional<NamedLimit> l = LimitNamed(typed, r);
        if (named != nullptr) {
            *named = l && l->value != 0.0;
        }
        if (!l || l->value == 0.0) {
            return ""; // no number, or "above 0" for the ends: no notch has a single termination
        }
        std::string fails;
        const NotchTyped at = WithField(typed, l->field, AtLimit(*l, typed));
        NotchCalc calc;
        const NotchJudgement j = DesignAndJudge(at, &calc);
        const std::optional<NamedLimit> other = LimitNamed(at, calc);
        const std::string named0 = l->field + " at its named limit " + TypedText(AtLimit(*l, typed));
        if (!calc.accepted && other && depth < 3) {
            // Another field (or the same field's tighter check) names its own limit: the
            // chain must end in a notch that builds.
            const std::string chained = TypeBackNamedLimit(at, calc, nullptr, depth + 1);
            fails += chained.empty() ? "" : named0 + " refused at " + other->field + ", which: " + chained;
        } else if (!calc.accepted && !SearchRanOut(calc)) {
            fails += named0 + " refused: " + (calc.notices.empty() ? "" : calc.notices.front()) + "; ";
        } else if (!j.faults.empty()) {
            fails += named0 + ": " + j.faults;
        } else if (PromisesAHeldStopBand(r.notices.front())) {
            if (const double margin = StopBandMarginDb(at); !(margin >= -0.1)) {
                fails += named0 + ": the stop band not held, " + TypedText(-margin) + " dB under the cut-off level; ";
            }
        }
        const double limitText = l->value;
        // Beyond a band or length named at the typed ends, the ends' own limit may bind
        // first (each bounds the other): a refusal there naming its limit is as sound.
        const auto sameLimit = [&](double v, const char* where, bool anyLimit) {
            if (l->AllowedAgain(v)) {
                return; // past the other end of the run the message names
            }
            const NotchTyped beyond = WithField(typed, l->field, v);
            const NotchCalc b = Design(beyond);
            const std::optional<NamedLimit> again = LimitNamed(beyond, b);
            const bool same = again && again->field == l->field && again->value == limitText;
            // The kept notch can hold and lose its stop band by turns beyond its widest
            // band: a band beyond that builds holding it is no broken promise. Nor is a
            // band search that says it ran out of the press (beyond a named length, the
            // band binds next), nor a length search that did: neither vouches for a value.
            const bool heldBeyond = b.accepted && PromisesAHeldStopBand(r.notices.front()) && StopBandMarginDb(beyond) >= -0.1;
            if (heldBeyond || SearchRanOut(b)) {
                return;
            }
            if (b.accepted || !again || (!same && !anyLimit && again->field == l->field)) {
                fails += l->field + " " + where + ", " + TypedText(v) + ", " +
                         (b.accepted ? "builds" : again ? "refused naming another limit" : "refused naming no limit") +
                         (b.notices.empty() ? "" : ": " + b.notices.front()) + "; ";
            }
        };
        sameLimit(BeyondLimit(*l, typed), "1 % beyond its named limit", true);
        const double typedValue = FieldValue(typed, l->field);
        const double limitValue = AtLimit(*l, typed);
        if (!l->percent && (l->upper ? typedValue > 1.02 * limitValue : typedValue < limitValue / 1.02)) {
            sameLimit(std::sqrt(typedValue * limitValue), "half-way from its named limit to the value typed", false);
        }
        return fails;
    }

    // A told miss that names one field's value that would meet ("A narrower band would meet
    // it: Bandwidth (MHz) V." or "A shorter line would meet it: Resonator Length (degs) V."):
    // V typed into that field, the rest as typed, builds within the asked response by the
    // tests' own sweep, with no message. Empty when so or when no value is named, else
    // what fails; `named` is set when one was.
    std::string TypeBackWhichWay(const NotchTyped& typed, const NotchCalc& r, bool* named = nullptr)
    {
        if (named != nullptr) {
            *named = false;
        }
        const auto told = std::find_if(r.notices.begin(), r.notices.end(),
                                       [](const std::string& m) { return m.rfind(NotchMissPrefix, 0) == 0; });
        if (told == r.notices.end()) {
            return "";
        }
        const std::string number = "([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)";
        std::smatch g;
        std::string field;
        if (std::regex_search(*told, g, std::regex("A narrower band would meet it: Bandwidth \\(([^)]*)\\) " + number + "\\."))) {
            field = "BW";
        } else if (std::regex_search(*told, g, std::regex("A shorter line would meet it: Resonator Length \\((degs)\\) " + number + "\\."))) {
            field = "Profile";
        } else {
            return "";
        }
        if (named != nullptr) {
            *named = true;
        }
        // The road types every frequency in MHz, the dialog's unit here.
        if (field == "BW" && g[1].str() != "MHz") {
            return "a narrower band named in " + g[1].str() + " where the dialog shows MHz; ";
        }
        const double v = std::stod(g[2].str());
        const bool narrower = field == "BW" ? v < typed.width : v < typed.lineDeg;
        const NotchTyped at = WithField(typed, field, v);
        NotchCalc calc;
        const NotchJudgement j = DesignAndJudge(at, &calc);
        std::string fails;
        if (!narrower) {
            fails += field + " " + g[2].str() + " named as the way to meet, not below the typed " +
                     TypedText(FieldValue(typed, field)) + "; ";
        }
        if (!calc.accepted || j.kind != NotchJudgement::Kind::Within || !calc.notices.empty() || !j.faults.empty()) {
            fails += field + " " + g[2].str() + ", named to meet, " + KindName(j.kind) +
                     (calc.notices.empty() ? "" : ": " + calc.notices.front()) + (j.faults.empty() ? "" : " | " + j.faults) +
                     "; ";
        }
        return fails;
    }
};

} // namespace corvane::testing
