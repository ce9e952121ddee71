#pragma once
// What the debug console shows: an options object lists its entries, each under a category, as
// an operation (a button) or a float or integer property (an editable field).
//
//   class MyOptions : public engine::ConsoleOptions {
//     void Describe(engine::DebugOptionList& list) override {
//       list.AddOperation("MONEY", "ADD_1K", [] { ... });
//       list.AddFloat("CAM ROT", "CamObjectROT_X", [] { return x; }, [](float v) { x = v; });
//     }
//   };

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One entry of an options object.
struct DebugOption {
  enum class Kind { Operation, Float, Int };
  struct Operation {
    std::function<void()> run;
  };
  struct Float {
    std::function<float()> get;
    std::function<void(float)> set;
  };
  struct Int {
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
  };

  std::string category;
  std::string name;
  std::variant<Operation, Float, Int> entry;

  Kind kind() const { return static_cast<Kind>(entry.index()); }
  /// "CATEGORY/NAME", the form a console line names it by.
  std::string Path() const { return category + "/" + name; }
};

/// The entries of an options object, in the order they were added.
class DebugOptionList {
 public:
  /// Adds an operation. A second entry with the same category and name replaces the first.
  void AddOperation(std::string category, std::string name, std::function<void()> run);
  /// Adds a float property read by `get` and written by `set`.
  void AddFloat(std::string category, std::string name, std::function<float()> get, std::function<void(float)> set);
  /// Adds a 32-bit integer property read by `get` and written by `set`.
  void AddInt(std::string category, std::string name, std::function<int32_t()> get, std::function<void(int32_t)> set);

  /// Every entry in the order added.
  const std::vector<DebugOption>& All() const { return options_; }
  /// The categories in the order their first entry was added.
  std::vector<std::string> Categories() const;
  /// The entries of `category` in the order added (empty for an unknown category).
  std::vector<const DebugOption*> In(std::string_view category) const;
  /// The entry `name` of `category`, or nullptr.
  const DebugOption* Find(std::string_view category, std::string_view name) const;
  bool Empty() const { return options_.empty(); }

 private:
  void Add(DebugOption option);
  std::vector<DebugOption> options_;
};

/// An options object: the console asks it once for its entries, which may capture `this` (the
/// console owns the object for as long as it shows it).
class ConsoleOptions {
 public:
  virtual ~ConsoleOptions() = default;
  /// Adds this object's entries to `list`.
  virtual void Describe(DebugOptionList& list) = 0;
};

}  // namespace engine
