#pragma once
// The termination ratio a construction names where ends too far apart are the cause of a
// refusal: the nearest ratio, towards equal ends, at which the construction builds.

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The ratio nearest the typed one in SpecBlock, towards equal ends, at which `builds`
// holds for SpecBlock (its prototype made again for each ratio, everything else as
// typed), found from a fixed grid of powers of two so that every ratio beyond the same
// edge names the same one, filled into `message` ("most" or "least", then the ratio,
// printed so that it builds). Nothing where equal ends do not build either, or the
// transfer type's prototype is not the ratio's to make. SpecBlock is left as it was;
// what `builds` writes elsewhere is the caller's to put back.
std::optional<std::string> EndsRatioRefusal(const char* message, const std::function<bool()>& builds);

} // namespace corvane
