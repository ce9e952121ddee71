/*
 * Turns an amount into short text by dividing it until its integer part has few enough digits,
 * with the number of divisions choosing the suffix. Both FormatMoney overloads pass their digit
 * count to Format as the loop limit.
 */
#include "framework/economy/money_formatter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Qarv::Vantle::Economy {
namespace {
constexpr char kDefaultSuffixes[] = {' ', 'K', 'M', 'B', 'T'};

// "$" + value with at most two decimals (trailing zeros and a bare point dropped) + suffix.
std::string Written(double value, char suffix) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string number = buf;
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  // A tiny negative amount rounds to zero; "-0" would read as a debt.
  if (number == "-0") number = "0";
  return "$" + number + suffix;
}

// Casting a double outside the int32 range is undefined, so such values stop at the limits. A
// limit still has 10 digits, so with the default min of 3 the division simply continues.
int32_t ClampedIntegerPart(double value) {
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

std::string Format(double money, int limit, std::span<const char> suffixes, int min) {
  if (!std::isfinite(money)) return "Error";
  if (suffixes.empty()) suffixes = MoneyFormatter::DefaultSuffixes();
  const float divisor = std::pow(10.0f, static_cast<float>(min));
  double value = money;
  // With min 3, 1234567 has 7 digits, then 1234.567 has 4, then 1.234567 has 1, so the third pass
  // writes "$1.23M".
  for (int i = 0; i < limit; ++i) {
    if (MoneyFormatter::GetDigit(ClampedIntegerPart(value)) <= min)
      return Written(value, suffixes[std::min<size_t>(static_cast<size_t>(i), suffixes.size() - 1)]);
    value /= divisor;
  }
  // Reached when min is below 1, because even zero counts as one digit.
  return "Error";
}
}  // namespace

std::span<const char> MoneyFormatter::DefaultSuffixes() { return kDefaultSuffixes; }

std::string MoneyFormatter::FormatMoney(float money, std::span<const char> suffixes, int min) {
  return Format(money, GetDigit(money), suffixes, min);
}

std::string MoneyFormatter::FormatMoney(int32_t money, std::span<const char> suffixes, int min) {
  return Format(money, GetDigit(money), suffixes, min);
}

int MoneyFormatter::GetDigit(int32_t amount, int count) {
  if (amount == 0 && count == 0) return 1;
  while (amount != 0) {
    amount /= 10;
    ++count;
  }
  return count;
}

int MoneyFormatter::GetDigit(float amount, int count) {
  if (!std::isfinite(amount)) return count;
  // Counted in double, so floats far beyond the int32 range still give their full number of
  // digits.
  double whole = std::trunc(std::fabs(static_cast<double>(amount)));
  if (whole == 0.0 && count == 0) return 1;
  while (whole >= 1.0) {
    whole = std::trunc(whole / 10.0);
    ++count;
  }
  return count;
}

}  // namespace Qarv::Vantle::Economy
