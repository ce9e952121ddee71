/*
 * Reads booleans and numbers from text without the locale, giving an absent value instead of a
 * partial result. Floating-point text first passes NormalisedDecimal, which checks the syntax and
 * drops group commas, and then std::from_chars converts it. Integers go to std::from_chars
 * directly, so they take no commas. The narrower readers build on the wider ones: ParseInt32 on
 * ParseInt64, ParseWholeNumber on ParseDouble.
 */
#include "wexosdk/detail/invariant_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace WexoSDK::detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters only; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

/// Checks the number syntax and returns it without group separators and without a leading
/// "+" (std::from_chars takes neither); absent when the syntax is wrong.
std::optional<std::string> NormalisedDecimal(std::string_view text) {
  text = TrimBlanks(text);
  std::string out;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  bool digits = false;
  // Integer part. Group separators must split it into groups of three ("1,000"): "2,5" is
  // someone's 2.5, not 25, and is refused rather than misread.
  size_t groupLength = 0;
  bool grouped = false;
  while (i < text.size() && (IsDigit(text[i]) || text[i] == ',')) {
    if (text[i] == ',') {
      // The first group holds one to three digits and each later one exactly three: "12,345"
      // passes, while ",123" and "1234,567" are refused.
      if (!digits || (grouped ? groupLength != 3 : groupLength > 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
    } else {
      out += text[i];
      digits = true;
      ++groupLength;
    }
    ++i;
  }
  // No comma follows the last group, so its length is checked here; "1,00" fails.
  if (grouped && groupLength != 3) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    out += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      out += text[i++];
      digits = true;
    }
  }
  // A digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
    bool exponentDigits = false;
    while (i < text.size() && IsDigit(text[i])) {
      out += text[i++];
      exponentDigits = true;
    }
    if (!exponentDigits) return std::nullopt;
  }
  // Leftover characters void the whole text, as the second point in "1.2.3" does.
  if (i != text.size()) return std::nullopt;
  return out;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  const std::optional<std::string> normalised = NormalisedDecimal(text);
  if (!normalised) return std::nullopt;
  F value{};
  const char* first = normalised->data();
  const char* last = first + normalised->size();
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  // A value too large for F, such as 1e999 for a double, comes back as an error in ec.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<bool> ParseBoolean(std::string_view text) {
  text = TrimBlanks(text);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // std::from_chars accepts a minus itself, so without this test "+-5" would read as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Overflow shows in ec; a stop before the end, as in "12a", shows in ptr.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  const std::optional<int64_t> wide = ParseInt64(text);
  // The range is tested before narrowing, so 3000000000 is absent rather than wrapped.
  if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*wide);
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
  const std::optional<double> value = ParseDouble(text);
  // "7.5" truncates to 7 and differs, so it is refused; "3e2" is 300 and passes.
  if (!value || std::trunc(*value) != *value) return std::nullopt;
  // A double holds both int32 limits exactly, and casting a value outside them would be undefined
  // behaviour, so this test must precede the cast.
  if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

}  // namespace WexoSDK::detail
