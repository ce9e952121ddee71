#pragma once
// Named event parameters, kept in insertion order.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace WexoSDK {

class CustomData {
 public:
  /// A parameter value; monostate stands for an absent text (a null C string).
  using Value = std::variant<std::monostate, int32_t, float, bool, std::string, double, int64_t, char>;

  /// The parameters in insertion order.
  std::vector<std::pair<std::string, Value>> fields;

  /// An empty bag.
  CustomData() = default;

  /// Adds key = value and returns this bag; a key already present throws std::invalid_argument
  /// and leaves the bag unchanged.
  CustomData& AddObject(const std::string& key, int32_t value);
  CustomData& AddObject(const std::string& key, float value);
  CustomData& AddObject(const std::string& key, bool value);
  CustomData& AddObject(const std::string& key, std::string value);
  /// A null pointer adds the key with an absent value, which the JSON builder leaves out.
  CustomData& AddObject(const std::string& key, const char* value);
  CustomData& AddObject(const std::string& key, double value);
  CustomData& AddObject(const std::string& key, int64_t value);
  CustomData& AddObject(const std::string& key, char value);

  /// True when the key was added.
  bool ContainsKey(const std::string& key) const;

 private:
  CustomData& Add(const std::string& key, Value value);
};

}  // namespace WexoSDK
