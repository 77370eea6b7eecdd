#pragma once
// Numbers typed by the user, read one way wherever they come from (an edit, a question
// box): the whole text one finite number in the C locale, or nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// The number the whole text spells in the C locale (blanks around it allowed); false for
// anything else, also for "nan" and infinities.
bool ParseNumber(std::string_view text, double& value);
// The whole number the whole text spells (blanks around it allowed); false for anything else.
bool ParseWhole(std::string_view text, int32_t& value);

// The shortest spelling of `shown` with N significant digits (N from `leastDigits` up
// to 17) that reads back through `toStored` into `stored` within a relative 1e-12: a
// value shown in a field and read again stays what the block holds. Fixed notation as
// SignificantText writes it (an exponent only below 1e-15 or from 1e15 on); non-finite
// values are spelled as "%g" does.
std::string RoundTripText(double shown, double stored, const std::function<double(double)>& toStored,
                          int leastDigits = 4);
// The same for a value shown as it is stored.
std::string RoundTripText(double value, int leastDigits = 4);

} // namespace corvane
