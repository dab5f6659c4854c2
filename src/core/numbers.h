#pragma once
// Number conversions that never look at the process locale.

#include "core/text.h"

#include <cstdint>

namespace mmg {

// A double read from the start of t (full-width forms first become ASCII); 0 without a digit.
double TextToNumber(const Text& t);
// The integer that a prompt answer gives: white space, sign, digits; wraps around at 32 bits.
std::int32_t IntegerAnswer(const Text& t);
// Truncation toward zero, saturating at the 32-bit range (NaN gives 0).
std::int32_t TruncateToInteger(double v);

Text NumberToText(std::int32_t v);
// "%.13g" with an exponent of at least three digits: 10, 0.0001, 1e-005, 1e+013.
Text NumberToText(double v);

// A chance (0.1 for one in ten) as a percentage: NumberToText(TextToNumber(chance) * 100).
Text PercentText(const Text& chance);

} // namespace mmg
