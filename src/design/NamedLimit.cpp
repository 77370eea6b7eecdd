#include "design/NamedLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "design/LimitText.h"
#include "design/TextFormat.h"

namespace corvane {

namespace {

// The search's way between two values: by ratio where both are positive.
struct Scale {
    bool logarithmic;
    double At(double from, double to, double share) const
    {
        return logarithmic ? from * std::pow(to / from, share) : from + (to - from) * share;
    }
    double Middle(double a, double b) const { return logarithmic ? std::sqrt(a * b) : 0.5 * (a + b); }
};

// The last value known to keep the promise and the first known not to, with the one the
// bisection may go back to when a printed value inside the edge fails.
struct Edge {
    double kept;
    double lost;
    double fallback; // keeps the promise, at or inside `kept`
};

// Bisected until the two lie within `precision` of each other.
void Narrow(Edge& edge, const KeepsPromise& keeps, const Scale& scale, double precision)
{
    constexpr int MostHalvings = 200; // a double has no more
    for (int k = 0; k < MostHalvings; ++k) {
        const double span = std::fabs(edge.lost - edge.kept);
        if (!(span > precision * std::max(std::fabs(edge.kept), std::fabs(edge.lost)))) {
            return;
        }
        const double middle = scale.Middle(edge.kept, edge.lost);
        if (middle == edge.kept || middle == edge.lost) {
            return;
        }
        (keeps(middle) ? edge.kept : edge.lost) = middle;
    }
}

// The first value from the inner end out that does not keep the promise, with the one
// before it; nothing when even the outer end keeps it.
std::optional<Edge> Bracket(const KeepsPromise& keeps, const LimitSearch& search, const Scale& scale)
{
    if (search.steps <= 0) {
        if (keeps(search.outer)) {
            return std::nullopt;
        }
        return Edge{search.inner, search.outer, search.inner};
    }
    double kept = search.inner;
    for (int k = 1; k <= search.steps; ++k) {
        const double at = k == search.steps ? search.outer : scale.At(search.inner, search.outer, double(k) / search.steps);
        if (!keeps(at)) {
            return Edge{kept, at, kept};
        }
        kept = at;
    }
    return std::nullopt;
}

// A hundredth of `value` further out (away from `inner`).
double HundredthBeyond(double value, double inner)
{
    const double step = 0.01 * std::fabs(value);
    return value >= inner ? value + step : value - step;
}

bool Beyond(double value, double edge, double inner) { return value >= inner ? value > edge : value < edge; }

// The first of a few values beyond `value` (a fixed share further out each: a
// hundredth up to a half) that keeps the promise; nothing when none does.
std::optional<double> KeptBeyond(const KeepsPromise& keeps, const LimitSearch& search, double value)
{
    constexpr double Shares[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5};
    const int checks = std::min(search.beyondChecks, static_cast<int>(std::size(Shares)));
    for (int k = 0; k < checks; ++k) {
        const double step = Shares[k] * std::fabs(value);
        const double at = value >= search.inner ? value + step : value - step;
        if (Beyond(at, search.outer, search.inner) || at == search.outer) {
            break;
        }
        if (keeps(at)) {
            return at;
        }
    }
    return std::nullopt;
}

} // namespace

std::string InwardText(double value, int digits, double inner)
{
    return LimitText(value, inner < value ? Allowed::AtMost : Allowed::AtLeast, digits);
}

std::optional<FoundLimit> FindNamedLimit(const KeepsPromise& keeps, const LimitSearch& search)
{
    if (!keeps(search.inner)) {
        return std::nullopt;
    }
    const Scale scale{search.inner > 0.0 && search.outer > 0.0};
    std::optional<Edge> edge = Bracket(keeps, search, scale);
    if (!edge) {
        return std::nullopt;
    }
    constexpr int MostDigits = 12;
    // A printed value that fails inside the edge is a pocket the search missed, and a
    // value beyond it that keeps the promise one past it: the edge is looked for again,
    // a few times at most.
    constexpr int MostRounds = 8;
    std::optional<FoundLimit> found;
    std::optional<double> keptPast;
    for (int round = 0; round < MostRounds; ++round) {
        Narrow(*edge, keeps, scale, search.precision);
        found.reset();
        bool pocket = false;
        for (int digits = std::max(1, search.leastDigits); digits <= MostDigits && !found && !pocket; ++digits) {
            // An edge on the printed grid (45 degrees, a ratio of 1) is named as it is.
            const std::string onGrid = SignificantText(edge->kept, digits);
            const double gridValue = std::strtod(onGrid.c_str(), nullptr);
            const bool inGap = Beyond(gridValue, edge->kept, search.inner) &&
                               !Beyond(gridValue, edge->lost, search.inner) && gridValue != edge->lost;
            const bool useGrid = inGap && keeps(gridValue);
            const std::string text = useGrid ? onGrid : InwardText(edge->kept, digits, search.inner);
            const double value = std::strtod(text.c_str(), nullptr);
            // Close enough that a hundredth beyond lies past the edge.
            if (!Beyond(HundredthBeyond(value, search.inner), edge->lost, search.inner)) {
                continue;
            }
            if (!useGrid && !keeps(value)) {
                pocket = true;
                edge = Edge{edge->fallback, value, edge->fallback};
            } else {
                found = FoundLimit{value, text, keptPast};
            }
        }
        if (!found) {
            if (pocket) {
                continue;
            }
            return std::nullopt;
        }
        const std::optional<double> past = KeptBeyond(keeps, search, found->value);
        if (!past) {
            return found;
        }
        found->alsoKeptAt = keptPast = past;
        LimitSearch rest = search;
        rest.inner = *past;
        edge = Bracket(keeps, rest, scale);
        if (!edge) {
            return found;
        }
    }
    return found;
}

} // namespace corvane
