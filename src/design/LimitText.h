#pragma once
// The text of a limit a refusal names: rounded toward the side the values may take, with
// the digits needed for the printed number itself to pass, so that a user who types back
// what the message says gets a value that is accepted.

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Which values a message allows beside its limit: "at most L" (value <= L), "below L"
// (value < L), "at least L" (value >= L), "above L" (value > L).
enum class Allowed { AtMost, Below, AtLeast, Above };

// The shortest fixed-notation text (no exponent, trailing zeros dropped, the whole part
// never rounded away) of `limit` with `leastDigits` significant digits or more, rounded
// toward the allowed side, whose value read back by ParseNumber lies on the allowed side
// of `limit`. A strict bound never prints the limit itself: "below 3000" becomes "below
// 2999", a number that is below 3000.
std::string LimitText(double limit, Allowed side, int leastDigits = 6);

// The same where the test of a typed value is `passes` (units converted, a product
// compared, a tolerance) and `limit` is its edge as found: the shortest text, with the
// digits rounded to the nearest where that passes, else rounded toward the allowed side
// or up to three units of the last digit further in, whose value read back passes (a
// limit a little beyond the true edge is so mended), else the longest such text with
// fewer digits. When no text passes, `limit` rounded inward with 17 digits.
std::string LimitText(double limit, Allowed side, const std::function<bool(double)>& passes,
                      int leastDigits = 6);

// The text of a strict limit ("below L", "above L") that a message may name as it is: the
// limit to `leastDigits` digits where that number is the edge of `passes` itself (it
// fails, the very next number inside passes: "above 0", "below 1000"), a number the
// message then truly excludes; else LimitText, a number that passes. Non-strict sides
// are LimitText's.
std::string OpenLimitText(double limit, Allowed side, const std::function<bool(double)>& passes,
                          int leastDigits = 6);

// The edge of the values that pass between `inside` (passes) and `outside` (does not),
// bisected to a relative `tolerance` of the bracket's larger end: the last value found to
// pass (a `passes` that runs a whole design watches the press's clock itself). The bracket is the caller's fixed one, so the edge found does not depend
// on the value the user typed.
double PassingEdge(double inside, double outside, const std::function<bool(double)>& passes,
                   double tolerance = 1e-9);

// The edge of the passing values nearest a refused `typed`, beyond it towards larger
// values (`larger`) or smaller ones, found from a fixed grid, so that every refused value
// on the same side of the same edge names the same edge: the grid points `top` / 2^k
// (k = 0 .. `halvings`) are tried from `typed` outwards, and the first that passes is
// bisected against its grid neighbour nearer `typed` (or `typed` itself, where that
// neighbour lies beyond `typed` and passes). NaN when no grid point beyond `typed` passes.
double NearestPassingEdge(double typed, bool larger, double top, int halvings,
                          const std::function<bool(double)>& passes, double tolerance = 1e-9);

// The same where the outcome may change more than once between `typed` and that edge:
// the near end of NearestPassingRun from there (up to 12 trials more), so that no value
// between the typed one and the value returned passes.
double NearestPassingValue(double typed, bool larger, double top, int halvings,
                           const std::function<bool(double)>& passes, double tolerance = 1e-9);

// The run of passing values nearest a refused `typed` on the way to `edge` (an edge found
// on a coarse bracket, passing), where the outcome may change more than once between
// them: the points of a fixed logarithmic grid between the two (the `most` nearest the
// edge, so that every value typed beyond them meets the same ones), tried from `typed`
// outwards; the first that passes is bisected against the one before it (or `typed`)
// for the near end, and the run followed outwards to the first point that fails short of
// the edge. The edge itself where none passes.
struct PassingRun {
    double nearEnd = 0.0;
    // The first point past the near end that fails; none up to the edge.
    std::optional<double> failsBeyond;
};
PassingRun NearestPassingRun(double typed, double edge, const std::function<bool(double)>& passes,
                             double tolerance = 1e-9, int most = 12);

} // namespace corvane
