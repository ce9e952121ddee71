#pragma once
// A link that a UI template can bind to a button: opens its authored address outside the game.

#include <string>

#include "engine/core/component.h"

namespace WexoSDK {

/// Authored as {"type": "OpenUrl", "link": "https://example.com/terms"}.
class OpenUrl : public engine::Component {
 public:
  static constexpr const char* TYPE_NAME = "OpenUrl";

  /// The address to open (authored).
  std::string link;

  /// Opens link through the device bridge's page opener (http and https addresses only); an
  /// empty link or a missing bridge is logged and nothing opens.
  void OpenLink();

  void Fields(engine::FieldArchive& a) override;
};

}  // namespace WexoSDK
