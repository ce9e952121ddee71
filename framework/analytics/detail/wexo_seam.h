#pragma once
// Stand-in for the studio SDK's component and its progression enumeration, until wexosdk
// provides them; the facade then switches its two using-declarations to WexoSDK::Wexo and
// WexoSDK::LevelEvent. Its own namespace keeps it apart from the real classes. Start-up
// finishes as soon as Init is called; every report is logged and kept for inspection.
// No compatibility promise.

#include <cstdint>
#include <string>
#include <vector>

#include "wexosdk/custom_data.h"

namespace Qarv::Vantle::Analytics::pending {

enum class LevelEvent : int32_t { None = 0, Start = 1, Fail = 2, Complete = 3, Pause = 4 };
/// "None", "Start", "Fail", "Complete", "Pause".
const char* ToString(LevelEvent event);

class Wexo {
 public:
  /// The SDK object (always present in the stand-in).
  static Wexo* Instance();
  /// Starts the SDK once; later calls do nothing.
  void Init();
  /// Init has run.
  static bool IsInitStarted();
  /// The start-up sequence has finished.
  static bool IsInit();
  /// A level progression report with the level as decimal text.
  static void SendProgressionData(LevelEvent eventType, const std::string& customProgressionLevel,
                                  const WexoSDK::CustomData& customData);
  /// A custom event whose custom data is `jsonData` as given.
  static void SendCustomEvent(const std::string& type, const std::string& jsonData);

  // ---- inspection, for tests ----
  struct Sent {
    /// "progression" or "event".
    std::string kind;
    LevelEvent eventType = LevelEvent::None;
    /// The level text of a progression, the type of an event.
    std::string name;
    /// The event's text data.
    std::string jsonData;
    WexoSDK::CustomData customData;
  };
  /// Reports received, oldest first.
  static const std::vector<Sent>& SentReports();
  /// How often Init was called.
  static int InitCalls();
  /// When false, Init starts but never finishes (an SDK that never becomes ready).
  static void SetInitCompletes(bool completes);
  /// Back to not started, nothing received, Init completing.
  static void Reset();
};

}  // namespace Qarv::Vantle::Analytics::pending
