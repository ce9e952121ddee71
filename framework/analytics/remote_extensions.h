#pragma once
// Tuning arrays (prices, upgrade values) filled from comma-separated lists in the publisher's
// remote settings. A list that is missing or has any piece that does not parse leaves the
// destination untouched.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace QarvVantle::Utilities::Scripts::ExtensionMethods {

class RemoteExtensions {
 public:
  RemoteExtensions() = delete;

  /// Splits at every comma (empty pieces kept) and parses each piece as a 32-bit decimal integer
  /// (optional sign, surrounding white space); nullopt when any piece fails.
  static std::optional<std::vector<int32_t>> IdleStringPricesToIntPrices(const std::string& priceStr);
  /// The same with finite single floats in the invariant form ("." decimal point, optional sign
  /// and exponent, surrounding white space).
  static std::optional<std::vector<float>> IdleStringPricesToFloatPrices(const std::string& priceStr);

  /// Copies the remote list `key` into `refArray` from index 0 on; later entries keep their
  /// values. A list longer than `refArray` is logged as an error and changes nothing.
  static void SetIntUpgradeConfigs(std::span<int32_t> refArray, const std::string& key);
  /// Replaces `refArray` by the remote list `key` (exactly its length).
  static void SetIntUpgradeConfigs(std::vector<int32_t>& refArray, const std::string& key);
  /// As the copying integer form, for floats.
  static void SetFloatUpgradeConfigs(std::span<float> refArray, const std::string& key);
};

}  // namespace QarvVantle::Utilities::Scripts::ExtensionMethods
