/*
 * Converts and stores small things for the rest of the SDK: language codes, connection names,
 * custom event values, signatures, rounded numbers and files. The functions keep no state of their
 * own between calls; they work on their arguments, two constant tables, the clock, the platform
 * layer and the engine's storage. Custom data flows from BuildCustomJson through ValueText to
 * GeneralFormat, which turns floating-point numbers into locale-independent text. The file
 * functions log failures and hand the outcome back to the caller, so the request queue can keep
 * its unsaved state after a failed write.
 */
#include "wexosdk/utilities.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "engine/net/hmac.h"
#include "engine/storage/files.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo.h"

namespace WexoSDK {

namespace {

// Codes in enumeration order; Unknown (the last) reads as English.
constexpr std::array<const char*, 43> kIsoCodes = {
    "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI", "FR",
    "DE", "EL", "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL", "PT", "RO",
    "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI", "ZH", "ZH", "EN"};
// Unknown is the last enumerator, 42, so the table needs 43 entries. This checks the length only:
// a language inserted in the middle of the enumeration needs its code at the same position here.
static_assert(kIsoCodes.size() == static_cast<size_t>(SystemLanguage::Unknown) + 1);

// One row maps a lower-case locale code to a language. Several codes may share a language (no, nb
// and nn are all Norwegian), and the table is not the inverse of kIsoCodes: Belarusian is read
// from "be" but written as "BY".
struct LocaleLanguage {
  const char* code;
  SystemLanguage language;
};

// ISO 639-1 codes of the listed languages, with the older and regional variants systems use.
constexpr std::array<LocaleLanguage, 47> kLocaleLanguages = {{
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},  {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
}};

// ASCII only and independent of the C locale, so a Turkish locale cannot change how "I" is
// lowered. Other bytes pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

SystemLanguage ChineseVariant(std::string_view rest) {
  // rest is what follows "zh": "_cn.utf-8", "-hant-tw", "_sg", ...
  const std::string region = LowerCopy(rest);
  // Searching for substrings makes the separator and any encoding suffix irrelevant: "_TW.UTF-8"
  // is lowered and matches "tw". A bare "zh" leaves an empty rest, matches nothing and ends as
  // plain Chinese.
  for (const char* traditional : {"hant", "tw", "hk", "mo"})
    if (region.find(traditional) != std::string::npos) return SystemLanguage::ChineseTraditional;
  for (const char* simplified : {"hans", "cn", "sg"})
    if (region.find(simplified) != std::string::npos) return SystemLanguage::ChineseSimplified;
  return SystemLanguage::Chinese;
}

// General format with the given significant digits, in the invariant form: "." as decimal
// point, upper-case exponent with a sign and at least two digits ("1.234568E+07").
template <class F>
std::string GeneralFormat(F value, int digits) {
  // NaN and infinities leave here because to_chars would spell them "nan" and "inf". It also means
  // that any 'e' found below is an exponent mark.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  // to_chars ignores the locale, so the decimal point stays a point. With 7 digits, 12345678
  // becomes "1.234568e+07", and the loop below then raises the 'e'.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

}  // namespace

// Wall-clock milliseconds, which can jump when the clock is set; the request queue therefore
// clamps attempt times that lie in the future.
int64_t Utilities::Timestamp() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Utilities::GetISOCODE(SystemLanguage lang) {
  const auto index = static_cast<int32_t>(lang);
  // An enum variable can hold any int32_t, for instance after a cast, so the index is checked
  // before the table is read; 43 or -1 throws.
  if (index < 0 || index >= static_cast<int32_t>(kIsoCodes.size()))
    throw std::invalid_argument("lang: not a system language (" + std::to_string(index) + ")");
  return kIsoCodes[static_cast<size_t>(index)];
}

SystemLanguage Utilities::SystemLanguageFromLocale(std::string_view locale) {
  if (locale.size() < 2) return SystemLanguage::Unknown;
  const std::string code = LowerCopy(locale.substr(0, 2));
  // "C", "POSIX" and three-letter codes are not two-letter languages.
  if (locale.size() > 2 && std::string_view("_-.@").find(locale[2]) == std::string_view::npos)
    return SystemLanguage::Unknown;
  // Chinese is settled before the table lookup, since the two-letter code alone cannot tell the
  // simplified from the traditional script.
  if (code == "zh") return ChineseVariant(locale.substr(2));
  for (const auto& entry : kLocaleLanguages)
    if (code == entry.code) return entry.language;
  return SystemLanguage::Unknown;
}

std::string Utilities::ConnectionType() {
  switch (detail::platform::NetworkReachability()) {
    case detail::platform::Reachability::CarrierData: return "cellular";
    case detail::platform::Reachability::LocalArea: return "wifi";
    case detail::platform::Reachability::NotReachable: break;
  }
  return "notReachable";
}

bool Utilities::IsConnected() {
  return detail::platform::NetworkReachability() != detail::platform::Reachability::NotReachable;
}

// The bool and char branches must stay ahead of the last one, where std::to_string would print
// them as numbers. Float gets 7 significant digits and double 15, so 0.1 reads "0.1" for both.
std::string Utilities::ValueText(const CustomData::Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else if constexpr (std::is_same_v<T, char>) return std::string(1, v);
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, float>) return GeneralFormat(v, 7);
        else if constexpr (std::is_same_v<T, double>) return GeneralFormat(v, 15);
        else return std::to_string(v);
      },
      value);
}

std::string Utilities::BuildCustomJson(const CustomData& customData) {
  std::string json = "{";
  bool first = true;
  for (const auto& [key, value] : customData.fields) {
    // Unset values are skipped before the comma is written, so they leave no gap. Fields a=1, b
    // unset, c=true, in that order, give {"a": "1","c": "True"}: numbers and booleans are written
    // as strings too.
    if (std::holds_alternative<std::monostate>(value)) continue;
    if (!first) json += ',';
    first = false;
    json += '"';
    json += key;
    json += "\": \"";
    json += ValueText(value);
    json += '"';
  }
  json += '}';
  return json;
}

std::string Utilities::SignString(std::string_view data, std::string_view secretKey) {
  // The key goes first in this call, the reverse of this method's own parameter order.
  return engine::crypto::HmacSha256Hex(secretKey, data);
}

// Halves go to the even neighbour: 2.5 with 0 decimals gives 2, 3.5 gives 4, and 0.125 with 2
// decimals is scaled to 12.5, rounded to 12 and returned as 0.12.
double Utilities::RoundToEven(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Keeps the index inside the 16 powers. The magnitude test after it is negated so that NaN,
  // which fails every comparison, is returned unchanged like the infinities.
  if (decimals < 0 || decimals > 15) throw std::invalid_argument("decimals: must be 0..15");
  // Beyond 1e16 every double is already an integer; scaling would only lose digits.
  if (!(std::abs(value) < 1e16)) return value;
  const double scale = kPowers[decimals];
  return std::nearbyint(value * scale) / scale;  // default rounding mode: to nearest, ties to even
}

bool Utilities::SaveToFile(const std::string& filename, const std::string& text) {
  if (engine::Files::WriteAllText(filename, text)) return true;
  detail::platform::LogError("Could not write the file " + filename);
  return false;
}

std::optional<std::string> Utilities::ReadFromFile(const std::string& filename) {
  std::optional<std::string> text = engine::Files::ReadAllText(filename);
  if (!text) detail::platform::LogError("Could not read the file " + filename);
  return text;
}

bool Utilities::IsFileExists(const std::string& filename) { return engine::Files::Exists(filename); }

void Utilities::RemoveStaleTempFiles(const std::string& filename) {
  if (const int removed = engine::Files::RemoveStaleTempFiles(filename); removed > 0)
    detail::platform::LogInfo("Removed " + std::to_string(removed) + " unfinished temporary file(s) of " + filename);
}

void Utilities::ReportUnreadableFile(const std::string& fileName, const std::string& message) {
  // The file is moved first so that the log line and the event can both name its new place; if the
  // move fails, they carry the message alone.
  const std::optional<std::string> aside = engine::Files::MoveAside(fileName);
  const std::string where = aside ? "; moved to " + *aside : "";
  detail::platform::LogWarning("(Wexo) " + fileName + " cannot be used: " + message + where);
  CustomData parameters;
  parameters.AddObject("error", message + where);
  Wexo::SendCustomEvent("json_convert_error", parameters);
}

}  // namespace WexoSDK
