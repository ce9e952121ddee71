/*
 * Turns comma-separated remote text into number lists and writes them to the caller's arrays.
 * Remote fetches the text, ParseList cuts it and ParsePiece converts each piece. A list is
 * complete before its destination is touched, so a bad piece cannot leave a half-updated array.
 */
#include "framework/analytics/remote_extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "partners/olvanta/remote_config.h"

namespace QarvVantle::Utilities::Scripts::ExtensionMethods {
namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Unlike
// isspace, the result does not depend on the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes a leading '-' but not '+'; a sign followed by another sign is still refused.
std::string_view DropPlus(std::string_view s) {
  // "+5" becomes "5", while "+-5" keeps its plus and is refused by from_chars. Without the check
  // on the second character it would pass as -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

template <class T>
std::optional<T> ParsePiece(std::string_view piece) {
  std::string_view s = DropPlus(Trim(piece));
  if (s.empty()) return std::nullopt;
  T value{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    // Plain decimal forms only: no "inf", "nan" or hexadecimal.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'; }))
      return std::nullopt;
    r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // A second guard that keeps non-finite values out of tuning data; text out of the type's range
    // is reported through r.ec and refused below.
    if (r.ec == std::errc() && !std::isfinite(value)) return std::nullopt;
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  }
  // The whole piece must be consumed: "12a" fails, and so does "3.5" as an integer because parsing
  // stops at the point.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

template <class T>
std::optional<std::vector<T>> ParseList(const std::string& text) {
  std::vector<T> out;
  std::string_view rest(text);
  while (true) {
    size_t comma = rest.find(',');
    // With no comma left, the count is npos and substr takes the whole remainder. "10, 20" gives
    // 10 and 20, whereas "10,,20" and "10," each contain an empty piece and fail as a whole.
    auto value = ParsePiece<T>(rest.substr(0, comma));
    if (!value) return std::nullopt;
    out.push_back(*value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

std::string Remote(const std::string& key) { return OlvantaSDK::RemoteConfig::GetInstance().Get(key, ""); }

template <class T>
void CopyInto(std::span<T> refArray, const std::string& key, const std::optional<std::vector<T>>& list) {
  if (!list) return;
  // Checked before copying because the span cannot grow. Two values for four entries replace the
  // first two and keep the others.
  if (list->size() > refArray.size()) {
    engine::Log::Error("RemoteExtensions: remote list '" + key + "' has " + std::to_string(list->size()) +
                       " values for " + std::to_string(refArray.size()) + " entries; left unchanged");
    return;
  }
  std::copy(list->begin(), list->end(), refArray.begin());
}

}  // namespace

std::optional<std::vector<int32_t>> RemoteExtensions::IdleStringPricesToIntPrices(const std::string& priceStr) {
  return ParseList<int32_t>(priceStr);
}

std::optional<std::vector<float>> RemoteExtensions::IdleStringPricesToFloatPrices(const std::string& priceStr) {
  return ParseList<float>(priceStr);
}

void RemoteExtensions::SetIntUpgradeConfigs(std::span<int32_t> refArray, const std::string& key) {
  CopyInto(refArray, key, IdleStringPricesToIntPrices(Remote(key)));
}

void RemoteExtensions::SetIntUpgradeConfigs(std::vector<int32_t>& refArray, const std::string& key) {
  // A vector passed directly selects this overload, so its length may change. The float setter has
  // only the span form, so a vector given to it keeps its length.
  if (auto list = IdleStringPricesToIntPrices(Remote(key))) refArray = std::move(*list);
}

void RemoteExtensions::SetFloatUpgradeConfigs(std::span<float> refArray, const std::string& key) {
  CopyInto(refArray, key, IdleStringPricesToFloatPrices(Remote(key)));
}

}  // namespace QarvVantle::Utilities::Scripts::ExtensionMethods
