#pragma once
// Reading numbers and booleans from text the same way on every device: "." as the decimal
// point, "," only as a digit group separator, no locale involved. No compatibility promise.

#include <cstdint>
#include <optional>
#include <string_view>

namespace WexoSDK::detail {

/// The text without leading and trailing white space.
std::string_view TrimBlanks(std::string_view text);

/// "true" or "false" in any letter case, blanks around allowed; absent otherwise ("1" too).
std::optional<bool> ParseBoolean(std::string_view text);

/// A decimal integer: blanks around, an optional leading sign, digits only. Absent on any
/// other character or when the value does not fit.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);

/// A decimal number: blanks around, optional sign, digits (optionally in groups of three split
/// by ",", as in "1,000"), an optional "." fraction and an optional exponent. Absent on any other text or when the value
/// is out of range.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

/// Any number form ParseDouble takes, as long as its value is a whole number that fits an
/// int32 ("12", "1,200", "7.0", "3e2"); absent otherwise ("7.5").
std::optional<int32_t> ParseWholeNumber(std::string_view text);

}  // namespace WexoSDK::detail
