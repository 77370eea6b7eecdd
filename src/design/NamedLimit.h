#pragma once
// The value a refusal names as a field's limit. It is the edge of the values at which
// the construction itself, everything else as typed, builds and keeps what the message
// promises; it is found on that outcome alone, from ends fixed by the field (never from
// the value typed, so every value beyond names the same limit), and printed rounded
// towards the side that builds with as many digits as it takes for the printed number
// to build and for one a hundredth beyond it to lie past the edge.

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Whether the construction keeps its message's promise with the field at a value (in
// the unit the field shows).
using KeepsPromise = std::function<bool(double)>;

// Where the limit is looked for: from `inner`, a value that keeps the promise wherever
// one does, out to `outer`, beyond every value the field's own range allows. Between
// them `steps` values (evenly in the logarithm where both ends are positive) are tried
// from the inner end out, and the first that does not keep it is bisected against the
// one before it (PassingEdge); 0 steps bisects the two ends at once (an outcome known to
// change only once). The bisection stops at `precision` of the limit, and the limit is
// printed by LimitText.
struct LimitSearch {
    double inner = 0.0;
    double outer = 0.0;
    int steps = 0;
    double precision = 1e-4;
    int leastDigits = 3;
    // Values beyond the limit found (a hundredth, 2, 5, 10, 20 and 50 % further out, the
    // first `beyondChecks` of them short of the outer end) tried before it is named:
    // where one keeps the promise, the outcome is not monotonic and the search goes on
    // outward from it, a few times at most.
    int beyondChecks = 0;
};

struct FoundLimit {
    double value = 0.0;  // as printed
    std::string text;    // rounded inward
    // A value beyond an edge found that kept the promise all the same (the limit named
    // is the edge past it, or, where the search gave up, this one's).
    std::optional<double> alsoKeptAt;
};

// Nothing when the inner end does not keep the promise, or the outer end does (no limit
// in between), or no printed value near the edge keeps it.
std::optional<FoundLimit> FindNamedLimit(const KeepsPromise& keeps, const LimitSearch& search);

} // namespace corvane
