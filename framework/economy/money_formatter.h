#pragma once
// The text form of every money amount shown to the player: "$" + the value with at most two
// decimals + a suffix that stands for a factor of 10^min per step ("$1.23K", "$2.5B").

#include <cstdint>
#include <span>
#include <string>

namespace Qarv::Vantle::Economy {

class MoneyFormatter {
 public:
  MoneyFormatter() = delete;

  /// The default suffixes: space, K, M, B, T (index 0 is a space, not an empty text).
  static std::span<const char> DefaultSuffixes();

  /// The display text of `money`; empty `suffixes` means the default list. Past the list's end
  /// the last suffix stays. "Error" when the amount cannot be brought to `min` digits (`min`
  /// below 1) or is not finite.
  static std::string FormatMoney(float money, std::span<const char> suffixes = {}, int min = 3);
  /// As above for a whole amount.
  static std::string FormatMoney(int32_t money, std::span<const char> suffixes = {}, int min = 3);

  /// `count` plus the number of decimal digits of the integer part of `amount` (sign ignored);
  /// 1 when both are 0.
  static int GetDigit(int32_t amount, int count = 0);
  /// As above for the integer part of a float (123.5 gives 3); 0 for a non-finite amount.
  static int GetDigit(float amount, int count = 0);
};

}  // namespace Qarv::Vantle::Economy
