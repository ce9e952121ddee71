#pragma once
// The player's money. The amount lives only in the preferences store and is read afresh on
// every access, so nothing can hold a stale copy of it.

#include "engine/core/event.h"

namespace Qarv::Vantle::Economy {

class GameEconomy {
 public:
  GameEconomy() = delete;

  /// Preference key of the amount (a float, never stored below 0).
  static constexpr const char* kPlayerMoneyKey = "PlayerMoney";
  /// Raised after every AdjustPlayerMoney, also when the amount did not change.
  static inline engine::Event<> OnPlayerMoneyUpdate;

  /// The stored amount; 0 when nothing is stored.
  static float PlayerMoney();
  /// Adds `amount` (negative to spend) and stores the result floored at 0, then raises
  /// OnPlayerMoneyUpdate. A non-finite amount is ignored (logged) so the store is never poisoned.
  static void AdjustPlayerMoney(float amount);
  /// True when `amount` is at most the stored amount.
  static bool HasPlayerEnoughMoney(float amount);
};

}  // namespace Qarv::Vantle::Economy
