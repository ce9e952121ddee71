#include "framework/economy/game_economy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"

namespace Qarv::Vantle::Economy {

float GameEconomy::PlayerMoney() { return engine::PlayerPrefs::GetFloat(kPlayerMoneyKey, 0.0f); }

void GameEconomy::AdjustPlayerMoney(float amount) {
  const float sum = PlayerMoney() + amount;
  // A NaN or infinite amount would be stored and then shown and compared forever after.
  if (!std::isfinite(sum)) {
    engine::Log::Warning("GameEconomy: ignored a money change that is not a finite amount");
  } else {
    engine::PlayerPrefs::SetFloat(kPlayerMoneyKey, std::max(sum, 0.0f));
  }
  OnPlayerMoneyUpdate.Invoke();
}

bool GameEconomy::HasPlayerEnoughMoney(float amount) { return amount <= PlayerMoney(); }

}  // namespace Qarv::Vantle::Economy
