#include "design/NamedLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "design/LimitText.h"

namespace corvane {

namespace {

// The last value known to keep the promise and the first known not to.
struct Edge {
    double kept;
    double lost;
};

// The search's way between two values: by ratio where both are positive.
double Between(double from, double to, double share)
{
    return from > 0.0 && to > 0.0 ? from * std::pow(to / from, share) : from + (to - from) * share;
}

// The first value from the inner end out that does not keep the promise, with the one
// before it; nothing when even the outer end keeps it.
std::optional<Edge> Bracket(const KeepsPromise& keeps, const LimitSearch& search)
{
    if (search.steps <= 0) {
        if (keeps(search.outer)) {
            return std::nullopt;
        }
        return Edge{search.inner, search.outer};
    }
    double kept = search.inner;
    for (int k = 1; k <= search.steps; ++k) {
        const double at = k == search.steps ? search.outer : Between(search.inner, search.outer, double(k) / search.steps);
        if (!keeps(at)) {
            return Edge{kept, at};
        }
        kept = at;
    }
    return std::nullopt;
}

bool Beyond(double value, double edge, double inner) { return value >= inner ? value > edge : value < edge; }

// A hundredth of `value` further out (away from `inner`).
double HundredthBeyond(double value, double inner)
{
    const double step = 0.01 * std::fabs(value);
    return value >= inner ? value + step : value - step;
}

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

// The edge printed by LimitText with the fewest digits (from the least asked) that keep
// the promise and leave a hundredth beyond past the edge; nothing when none does.
std::optional<FoundLimit> Printed(const Edge& edge, const KeepsPromise& keeps, const LimitSearch& search)
{
    constexpr int MostDigits = 12;
    const Allowed side = search.inner < edge.kept ? Allowed::AtMost : Allowed::AtLeast;
    for (int digits = std::max(1, search.leastDigits); digits <= MostDigits; ++digits) {
        const std::string text = LimitText(edge.kept, side, keeps, digits);
        const double value = std::strtod(text.c_str(), nullptr);
        if (!Beyond(HundredthBeyond(value, search.inner), edge.lost, search.inner)) {
            continue;
        }
        if (!keeps(value)) {
            return std::nullopt;
        }
        return FoundLimit{value, text, std::nullopt};
    }
    return std::nullopt;
}

} // namespace

std::optional<FoundLimit> FindNamedLimit(const KeepsPromise& keeps, const LimitSearch& search)
{
    if (!keeps(search.inner)) {
        return std::nullopt;
    }
    std::optional<Edge> edge = Bracket(keeps, search);
    // A value beyond the edge found that keeps the promise is one past it: the edge is
    // looked for again from there, a few times at most.
    constexpr int MostRounds = 8;
    std::optional<FoundLimit> found;
    std::optional<double> keptPast;
    for (int round = 0; edge && round < MostRounds; ++round) {
        edge->kept = PassingEdge(edge->kept, edge->lost, keeps, search.precision);
        // The bisection stopped within `precision` of the edge: the first value lost lies
        // no further out than twice that.
        const double nearLost =
            edge->kept + (edge->lost > edge->kept ? 2.0 : -2.0) * search.precision * std::fabs(edge->kept);
        if (Beyond(edge->lost, nearLost, search.inner)) {
            edge->lost = nearLost;
        }
        found = Printed(*edge, keeps, search);
        if (!found) {
            return std::nullopt;
        }
        found->alsoKeptAt = keptPast;
        const std::optional<double> past = KeptBeyond(keeps, search, found->value);
        if (!past) {
            return found;
        }
        found->alsoKeptAt = keptPast = past;
        LimitSearch rest = search;
        rest.inner = *past;
        edge = Bracket(keeps, rest);
    }
    return found;
}

} // namespace corvane
