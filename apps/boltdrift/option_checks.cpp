/*
 * Builds the CLI11 validators that vet option values before they are stored. Each factory returns
 * a lambda following CLI11's convention: an empty string accepts the value, and other text is the
 * reason for refusal. The lambdas receive the value by reference but leave it unchanged. Numbers
 * go through one strict parser, and refusals end with the rejected text, so the messages share one
 * form.
 */
#include "option_checks.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace boltdrift::options {
namespace {

std::string Got(const std::string& value) { return ", got '" + value + "'"; }

// Succeeds only if the whole string is consumed: "12abc" and "1.5" fail as integers because
// parsing stops early. from_chars skips no leading spaces and takes no '+', so those fail too.
template <class T>
bool Parse(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && !s.empty();
}

// The largest int64_t stands for "no upper limit", which gives "≥ 1" instead of a 19-digit bound.
std::string Range(int64_t min, int64_t max) {
  if (max == std::numeric_limits<int64_t>::max()) return "≥ " + std::to_string(min);
  return "from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

CLI::Validator WholeNumber(int64_t min, int64_t max) {
  return CLI::Validator(
      [min, max](std::string& s) -> std::string {
        int64_t v = 0;
        if (Parse(s, v) && v >= min && v <= max) return "";
        return "expected a whole number " + Range(min, max) + Got(s);
      },
      "N");
}

CLI::Validator UnsignedWholeNumber() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // Parsed as unsigned, where from_chars accepts no minus sign, so "-1" is refused rather
        // than wrapping to a huge value.
        uint64_t v = 0;
        if (Parse(s, v)) return "";
        return "expected a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) + Got(s);
      },
      "N");
}

CLI::Validator NumberAbove(double lowerBound) {
  return CLI::Validator(
      [lowerBound](std::string& s) -> std::string {
        double v = 0;
        // from_chars takes "nan" and "inf" too: a run of NaN seconds would never end.
        if (Parse(s, v) && std::isfinite(v) && v > lowerBound) return "";
        // to_string writes six decimals, so trailing zeros and then a bare point are cut: 0 goes
        // "0.000000", "0.", "0", while 2.5 ends as "2.5". The point stops the trimming before it
        // reaches the zeros of a bound like 10.
        std::string bound = std::to_string(lowerBound);
        bound.erase(bound.find_last_not_of('0') + 1);
        if (!bound.empty() && bound.back() == '.') bound.pop_back();
        return "expected a number > " + bound + Got(s);
      },
      "X");
}

CLI::Validator ExistingFile() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        std::error_code ec;
        auto st = std::filesystem::status(s, ec);
        // The error_code form does not throw; a path that cannot be examined is reported as
        // missing as well.
        if (ec || !std::filesystem::exists(st)) return "no such file" + Got(s);
        if (std::filesystem::is_directory(st)) return "expected a file, not a folder" + Got(s);
        return "";
      },
      "FILE");
}

CLI::Validator OutputFile() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        std::error_code ec;
        std::filesystem::path p(s);
        if (s.empty()) return "expected a file name" + Got(s);
        if (std::filesystem::is_directory(p, ec)) return "expected a file, not a folder" + Got(s);
        // A bare name such as "run.log" has an empty parent path, which stands for the current
        // folder. The file itself is neither created nor opened here.
        std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
        if (!std::filesystem::is_directory(folder, ec)) return "its folder does not exist" + Got(s);
        return "";
      },
      "FILE");
}

CLI::Validator WebAddress() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        const std::string expected = "expected an http:// or https:// address with a host and a port from 1 to 65535";
        // The start is the length of the matched scheme, and 0 means neither matched. The
        // comparison is case-sensitive.
        size_t start = s.rfind("http://", 0) == 0 ? 7 : s.rfind("https://", 0) == 0 ? 8 : 0;
        if (start == 0 || s.find_first_of(" \t\r\n") != std::string::npos) return expected + Got(s);
        std::string authority = s.substr(start, s.find_first_of("/?#", start) - start);
        if (authority.find('@') != std::string::npos) return expected + Got(s);
        std::string host = authority, port;
        // Colons inside the brackets belong to the address, so the port is looked for only after
        // ']': "[::1]:8787" gives host "[::1]" and port "8787".
        if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
          size_t close = authority.find(']');
          if (close == std::string::npos) return expected + Got(s);
          host = authority.substr(0, close + 1);
          if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return expected + Got(s);
            port = authority.substr(close + 2);
            if (port.empty()) return expected + Got(s);
          }
        } else if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
          host = authority.substr(0, colon);
          port = authority.substr(colon + 1);
          if (port.empty()) return expected + Got(s);
        }
        if (host.empty() || host == "[]") return expected + Got(s);
        int number = 0;
        // An empty port here means that no colon was given, which is allowed; a colon with nothing
        // after it was refused above.
        if (!port.empty() && (!Parse(port, number) || number < 1 || number > 65535)) return expected + Got(s);
        return "";
      },
      "URL");
}

}  // namespace boltdrift::options
