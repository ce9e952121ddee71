/*
 * Connects named controller factories with the engine and carries text messages back to scene
 * objects. Calls into a controller are direct, while messages to the scene pass through a queue
 * that OnFrameBegin empties of everything sent in earlier frames. The queue and the class table
 * have no lock, so calls must not overlap between threads.
 */
#include "engine/device/native_bridge.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine::device {

NativeBridge& NativeBridge::Get() {
  Engine& e = Engine::Current();
  if (auto* b = e.GetSubsystem<NativeBridge>()) return *b;
  return e.AddSubsystem<NativeBridge>();
}

void NativeBridge::RegisterClass(const std::string& className, Factory factory) { classes_[className] = std::move(factory); }

bool NativeBridge::HasClass(const std::string& className) const { return classes_.count(className) != 0; }

std::shared_ptr<NativeController> NativeBridge::Create(const std::string& className) {
  auto it = classes_.find(className);
  if (it == classes_.end()) {
    Log::Error("Native bridge: no class " + className);
    return nullptr;
  }
  // The factory receives this bridge, which gives the controller a way to answer through
  // SendMessageToScene.
  return std::shared_ptr<NativeController>(it->second(*this));
}

void NativeBridge::SendMessageToScene(std::string objectName, std::string method, std::string argument) {
  queue_.push_back({std::move(objectName), std::move(method), std::move(argument), Time::FrameCount()});
}

void NativeBridge::OnFrameBegin() {
  if (queue_.empty()) return;
  // Only messages from earlier frames: a message never arrives in the frame that sent it.
  std::vector<Message> due;
  std::vector<Message> later;
  int64_t now = Time::FrameCount();
  // Splitting keeps the sending order in both lists. A message queued in frame 10 stays in `later`
  // during frame 10 and is due in frame 11.
  for (auto& m : queue_) (m.queuedFrame < now ? due : later).push_back(std::move(m));
  // The queue is replaced before delivery, so a receiver may send new messages without disturbing
  // the loop over `due`.
  queue_ = std::move(later);
  for (auto& m : due) {
    GameObject* target = Engine::Current().world().FindObjectByName(m.object);
    if (!target) {
      Log::Warning("Native bridge: no scene object '" + m.object + "' for " + m.method);
      continue;
    }
    if (!target->SendMessage(m.method, m.argument))
      Log::Warning("Native bridge: '" + m.object + "' has no receiver for " + m.method);
  }
}

// The result refers into `args` and is valid only as long as that vector is unchanged.
const std::string& ArgText(const std::vector<NativeArg>& args, size_t i) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
    throw std::invalid_argument("argument " + std::to_string(i) + " must be text");
  return std::get<std::string>(args[i]);
}

// A bool argument is refused, not read as 0 or 1. Integers beyond 2^53 may be rounded in the
// conversion to double.
double ArgNumber(const std::vector<NativeArg>& args, size_t i) {
  if (i < args.size()) {
    if (auto* n = std::get_if<int64_t>(&args[i])) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&args[i])) return *d;
  }
  throw std::invalid_argument("argument " + std::to_string(i) + " must be a number");
}

}  // namespace engine::device
