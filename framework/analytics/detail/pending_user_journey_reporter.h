#pragma once
// Stand-in for the user journey reporter until the monetization module provides it; the facade
// then switches its using-declaration to the real class. No compatibility promise.

#include "shell/singleton.h"

namespace Qarv::Vantle::Analytics::pending {

class UserJourneyReporter : public Singleton<UserJourneyReporter> {
 public:
  /// Starts journey timing; the stand-in has nothing to time.
  void Setup() {}
};

}  // namespace Qarv::Vantle::Analytics::pending
