#pragma once
// An input's own digits: the numeric field shows a value with the decimals it has beyond the
// field's, up to the 15 significant digits a project file keeps, so that what it stores is what
// it shows; and a whole-number field lets a decimal number stand while it is typed, so that it
// can be refused whole.
#include "core/toolbox/numeric_text.h"

#include <string>
#include <string_view>

namespace calv::numeric {

// The field's text for x (stored units) with the decimals x has beyond the format's; a general
// or exponent format, or a field of another type, as FormatValue.
std::string FormatKeepingDigits(const TNumericFormat &format, long double x);
// The value as that text shows it, in stored units (AsFloat with the kept decimals).
long double AsFloatKeepingDigits(const TNumericFormat &format, long double value);
// A whole-number field's text that is a decimal number, or one being typed ("2,5", "2.", ",5").
bool IsDecimalInWholeField(const TNumericFormat &format, std::string_view text);

} // namespace calv::numeric
