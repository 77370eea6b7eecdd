#pragma once
// Numbers typed by the user, read one way wherever they come from (an edit, a question
// box): the whole text one finite number in the C locale, or nothing.

#include <cstdint>
#include <string_view>

namespace corvane {

// The number the whole text spells in the C locale (blanks around it allowed); false for
// anything else, also for "nan" and infinities.
bool ParseNumber(std::string_view text, double& value);
// The whole number the whole text spells (blanks around it allowed); false for anything else.
bool ParseWhole(std::string_view text, int32_t& value);

} // namespace corvane
