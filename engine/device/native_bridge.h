#pragma once
// The native-object bridge: controller classes registered by name and called by method name
// with text and number arguments, and messages back to a named scene object's method with one
// text argument, delivered on the main thread in a later frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/engine.h"

namespace engine::device {

/// One argument of a bridge call.
using NativeArg = std::variant<std::string, int64_t, double, bool>;

/// A controller object on the native side of the bridge.
class NativeController {
 public:
  virtual ~NativeController() = default;
  /// Runs `method`; returns its text result, or nullopt for a method without one. Unknown
  /// methods throw std::invalid_argument naming the method.
  virtual std::optional<std::string> Call(std::string_view method, const std::vector<NativeArg>& args) = 0;
};

/// The bridge of the running engine (an engine subsystem: messages are delivered at frame begin).
class NativeBridge : public Subsystem {
 public:
  using Factory = std::function<std::unique_ptr<NativeController>(NativeBridge&)>;

  /// The bridge of the running engine, added on first use; throws std::logic_error without an engine.
  static NativeBridge& Get();

  /// Registers a controller class under its full name ("com.example.Controller"); replaces.
  void RegisterClass(const std::string& className, Factory factory);
  bool HasClass(const std::string& className) const;
  /// A new controller of the class, or nullptr (logged) when the class is unknown.
  std::shared_ptr<NativeController> Create(const std::string& className);

  /// Queues `method(argument)` for the scene object named `objectName`; it is delivered on the main
  /// thread at the start of a later frame, through GameObject::SendMessage. An object that does not
  /// exist then, or a method nobody handles, is logged and dropped.
  void SendMessageToScene(std::string objectName, std::string method, std::string argument);
  /// Messages queued and not yet delivered.
  size_t Pending() const { return queue_.size(); }

  void OnFrameBegin() override;
  /// Quitting waits for undelivered messages (a failure reply must reach the SDK to be saved).
  bool KeepsQuitOpen() const override { return !queue_.empty(); }

 private:
  struct Message {
    std::string object, method, argument;
    int64_t queuedFrame;
  };
  std::unordered_map<std::string, Factory> classes_;
  std::vector<Message> queue_;
};

/// Reads a text argument; throws std::invalid_argument naming the index when absent or not text.
const std::string& ArgText(const std::vector<NativeArg>& args, size_t index);
/// Reads a number argument (integer or floating); throws std::invalid_argument when absent or not a number.
double ArgNumber(const std::vector<NativeArg>& args, size_t index);

}  // namespace engine::device
