/*
 * Splits text, parses numbers with a fallback and seeds local random generators. Both parsers
 * share one path: trim the white space, then accept the text only if the whole remainder is a
 * number.
 */
#include "framework/utilities/enumerable_extensions.h"

#include <cctype>
#include <charconv>

#include "engine/core/random.h"

namespace Qarv::Vantle::Utilities {
namespace {
// The text without leading and trailing white space.
std::string_view Trimmed(const std::string& txt) {
  // The casts below matter because isspace is undefined for negative char values. The returned
  // view points into txt and must not outlive it.
  size_t begin = 0, end = txt.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(txt[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(txt[end - 1]))) --end;
  return std::string_view(txt).substr(begin, end - begin);
}

// The whole of `text` as a number; a leading '+' is accepted as the platform parsers do.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  // "+5" is parsed as "5", while "+-5" keeps its plus and is rejected by from_chars.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, as in "12abc", and out-of-range values both fail here, leaving out
  // unchanged.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}
}  // namespace

std::mt19937 EnumerableExtensions::LocalGenerator() {
  return std::mt19937(static_cast<std::mt19937::result_type>(engine::Random::Range(0, 1000)));
}

std::vector<std::string> EnumerableExtensions::SplitString(const std::string& save, const std::string& separator) {
  if (separator.empty()) return {save};
  std::vector<std::string> pieces;
  size_t start = 0;
  // "a,,b" split at "," gives "a", "" and "b"; a trailing separator adds a last empty piece.
  for (size_t at = save.find(separator); at != std::string::npos; at = save.find(separator, start)) {
    pieces.push_back(save.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.push_back(save.substr(start));
  return pieces;
}

float EnumerableExtensions::Parse_Float(const std::string& txt, float _default) {
  float value = _default;
  return ParseWhole(Trimmed(txt), value) ? value : _default;
}

int32_t EnumerableExtensions::Parse_Int(const std::string& txt, int32_t _default) {
  int32_t value = _default;
  return ParseWhole(Trimmed(txt), value) ? value : _default;
}

}  // namespace Qarv::Vantle::Utilities
