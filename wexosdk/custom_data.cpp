/*
 * Stores event parameters in a list that keeps their order. The public overloads only fix the type
 * of the value; they all end in Add, which refuses a duplicate key before it changes anything.
 */
#include "wexosdk/custom_data.h"

#include <algorithm>
#include <stdexcept>

namespace WexoSDK {

CustomData& CustomData::Add(const std::string& key, Value value) {
  if (ContainsKey(key))
    throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  fields.emplace_back(key, std::move(value));
  return *this;
}

// A linear search, so filling a bag takes quadratic time.
bool CustomData::ContainsKey(const std::string& key) const {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
}

CustomData& CustomData::AddObject(const std::string& key, int32_t value) { return Add(key, value); }
CustomData& CustomData::AddObject(const std::string& key, float value) { return Add(key, value); }
CustomData& CustomData::AddObject(const std::string& key, bool value) { return Add(key, value); }
CustomData& CustomData::AddObject(const std::string& key, std::string value) { return Add(key, std::move(value)); }
// Without this overload a string literal would convert to bool. Null is caught here because a
// std::string can't be built from it.
CustomData& CustomData::AddObject(const std::string& key, const char* value) {
  return value ? Add(key, std::string(value)) : Add(key, std::monostate{});
}
CustomData& CustomData::AddObject(const std::string& key, double value) { return Add(key, value); }
CustomData& CustomData::AddObject(const std::string& key, int64_t value) { return Add(key, value); }
CustomData& CustomData::AddObject(const std::string& key, char value) { return Add(key, value); }

}  // namespace WexoSDK
