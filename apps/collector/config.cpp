/*
 * Turns the JSON config into the two start-up answers in two stages. Loading checks the shape of
 * the keys the answers use and throws ConfigError at the first mismatch, so only a document that
 * passed is kept. The answer methods then read that document with plain get<>() calls and rely on
 * those checks: a key read there without a matching check would surface as a JSON library
 * exception instead of a ConfigError. They build a fresh answer per call and leave the stored
 * document unchanged.
 */
#include "apps/collector/config.h"

#include <fstream>
#include <sstream>

#include "engine/net/hmac.h"

namespace collector {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Shared by CheckUser and UserResponse, so a field added here is both checked and sent. The order
// here is the order of the keys in the answer.
constexpr const char* kComplianceFields[] = {"header", "content", "tos_text", "pp_text", "tos_url", "pp_url", "ok_text"};

void Require(bool ok, const std::string& where, const char* what) {
  if (!ok) throw ConfigError("config: \"" + where + "\" must be " + what);
}

// The type test is passed as a pointer to a json member function, so one helper serves text and
// boolean keys. An absent key passes; a key present as null does not, since null is neither.
void CheckOptional(const json& object, const std::string& where, const char* key, bool (json::*is)() const noexcept,
                   const char* what) {
  if (const auto found = object.find(key); found != object.end()) Require(((*found).*is)(), where + "." + key, what);
}

// Serves the common entry and each device override alike, with `where` carrying the path: a
// numeric country_code for device abc is reported as "devices.abc.country_code" must be text.
void CheckUser(const json& user, const std::string& where) {
  Require(user.is_object(), where, "an object");
  CheckOptional(user, where, "user_id", &json::is_string, "text");
  CheckOptional(user, where, "country_code", &json::is_string, "text");
  CheckOptional(user, where, "is_first_open", &json::is_boolean, "true or false");
  if (const auto compliance = user.find("compliance_content"); compliance != user.end()) {
    Require(compliance->is_object(), where + ".compliance_content", "an object");
    for (const char* field : kComplianceFields) {
      CheckOptional(*compliance, where + ".compliance_content", field, &json::is_string, "text");
    }
  }
}

void CheckInit(const json& init) {
  Require(init.is_object(), "init", "an object");
  if (const auto configs = init.find("configs"); configs != init.end()) {
    Require(configs->is_array(), "init.configs", "an array");
    for (size_t i = 0; i < configs->size(); ++i) {
      const std::string where = "init.configs[" + std::to_string(i) + "]";
      const json& entry = (*configs)[i];
      Require(entry.is_object(), where, "an object");
      // contains comes first because operator[] on a const object requires the key to exist. Both
      // halves of a pair are mandatory, since InitResponse reads them without a lookup.
      Require(entry.contains("key") && entry["key"].is_string(), where + ".key", "text");
      Require(entry.contains("value") && entry["value"].is_string(), where + ".value", "text");
    }
  }
  CheckOptional(init, "init", "user_tag", &json::is_string, "text");
  CheckOptional(init, "init", "ab_test_id", &json::is_string, "text");
  CheckOptional(init, "init", "update_ab", &json::is_boolean, "true or false");
  CheckOptional(init, "init", "is_debug", &json::is_boolean, "true or false");
}

// The most specific configured value of `key`: the device's override, then the common user entry.
const json* Lookup(const json* device, const json* user, const char* key) {
  // The first source holding the key wins with its whole value: a device's compliance_content
  // replaces the common one and is not merged with it field by field.
  for (const json* source : {device, user}) {
    if (source == nullptr) continue;
    if (const auto found = source->find(key); found != source->end()) return &*found;
  }
  return nullptr;
}

// Null means the key is absent. The pointer refers into `object`, so it must not be used after
// that object is gone or changed.
const json* Child(const json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

CollectorConfig::CollectorConfig() : document_(json::object()) {}

CollectorConfig CollectorConfig::FromJson(const json& document) {
  Require(document.is_object(), "(top level)", "an object");
  if (const json* user = Child(document, "user")) CheckUser(*user, "user");
  if (const json* devices = Child(document, "devices")) {
    Require(devices->is_object(), "devices", "an object keyed by device id");
    for (const auto& [id, entry] : devices->items()) CheckUser(entry, "devices." + id);
  }
  if (const json* init = Child(document, "init")) CheckInit(*init);
  // Filled in only after all checks have passed, so a rejected document never reaches a
  // CollectorConfig.
  CollectorConfig config;
  config.document_ = document;
  return config;
}

CollectorConfig CollectorConfig::FromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError("cannot read config file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions turned off, the parser reports bad input, an empty file included, as a
  // discarded value, which becomes a ConfigError below.
  const json document = json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) throw ConfigError("config file " + file.string() + " is not valid JSON");
  try {
    return FromJson(document);
  } catch (const ConfigError& e) {
    throw ConfigError(file.string() + ": " + e.what());
  }
}

ordered_json CollectorConfig::UserResponse(std::string_view deviceId, bool firstSeen) const {
  const json* user = Child(document_, "user");
  const json* device = nullptr;
  // The temporary string supplies the terminator a string_view may lack, and it lives until the
  // lookup has finished.
  if (const json* devices = Child(document_, "devices")) device = Child(*devices, std::string(deviceId).c_str());

  // Field order follows the response record, so the answer reads like what the service sends.
  ordered_json answer;
  const json* userId = Lookup(device, user, "user_id");
  // Empty text counts as not configured. Lookup has already stopped at the first source, so a
  // device override of "" hides a common user_id and leads to the derived id.
  answer["user_id"] = (userId != nullptr && !userId->get<std::string>().empty()) ? userId->get<std::string>()
                                                                                : DerivedUserId(deviceId);
  const json* compliance = Lookup(device, user, "compliance_content");
  ordered_json content;
  // Each listed field is sent, with "" where nothing is configured, so the object has the same
  // keys whatever the config holds.
  for (const char* field : kComplianceFields) {
    const json* value = compliance != nullptr ? Child(*compliance, field) : nullptr;
    content[field] = value != nullptr ? value->get<std::string>() : std::string();
  }
  answer["compliance_content"] = std::move(content);
  const json* country = Lookup(device, user, "country_code");
  answer["country_code"] = country != nullptr ? country->get<std::string>() : std::string();
  const json* firstOpen = Lookup(device, user, "is_first_open");
  answer["is_first_open"] = firstOpen != nullptr ? firstOpen->get<bool>() : firstSeen;
  return answer;
}

ordered_json CollectorConfig::InitResponse() const {
  // Gives `init` an object to refer to when the config has none, because value() below throws on
  // anything but an object. It must outlive that reference.
  const json empty = json::object();
  const json* found = Child(document_, "init");
  const json& init = found != nullptr ? *found : empty;
  ordered_json answer;
  answer["configs"] = ordered_json::array();
  if (const json* configs = Child(init, "configs")) {
    for (const json& entry : *configs) {
      // Only key and value are copied, in file order and with repeats kept; other keys of an entry
      // are not sent.
      answer["configs"].push_back({{"key", entry["key"].get<std::string>()}, {"value", entry["value"].get<std::string>()}});
    }
  }
  answer["user_tag"] = init.value("user_tag", std::string("NO_TAG"));
  answer["ab_test_id"] = init.value("ab_test_id", std::string());
  answer["update_ab"] = init.value("update_ab", false);
  answer["is_debug"] = init.value("is_debug", false);
  return answer;
}

// The first hash argument is fixed, so ids stay the same across runs; changing it or the length
// changes each derived id. The result has 27 characters: "bd-" and the first 24 of 64 hex digits.
// Requests with an empty device id share one id.
std::string DerivedUserId(std::string_view deviceId) {
  // A keyed hash rather than the device id itself, so the user id does not disclose the device id.
  return "bd-" + engine::crypto::HmacSha256Hex("boltdrift-collector/user-id", deviceId).substr(0, 24);
}

}  // namespace collector
