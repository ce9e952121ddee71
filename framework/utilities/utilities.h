#pragma once
// Small scene-level helpers of the framework.
//
// Header-only on purpose: it reaches the message sender of the UI widgets, which are built on
// top of this library, so only code that calls it links them.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/ui/message_sender.h"

namespace QarvVantle::Utilities::Scripts {

class Utilities {
 public:
  Utilities() = delete;

  /// Delivers `message` as a message name to the message sender's scene object: a component
  /// there that handles a message of that name (Component::OnMessage) runs it. The text never
  /// reaches anything else; with no sender, or no handler of that name, a warning is logged and
  /// nothing happens. True when a handler ran.
  static bool AlertMessage(const std::string& message) {
    MessageSender* sender = MessageSender::Instance();
    if (!sender) {
      engine::Log::Warning("AlertMessage: no MessageSender in the loaded scenes; \"" + message + "\" not delivered");
      return false;
    }
    engine::GameObject& target = sender->gameObject();
    if (target.SendMessage(message)) return true;
    engine::Log::Write(engine::LogType::Warning, "AlertMessage: no message handler named \"" + message + "\"", target.Name());
    return false;
  }
};

}  // namespace QarvVantle::Utilities::Scripts
