/*
 * Moves a two-step tutorial along and remembers where it stands. The step lives in the
 * preferences, not in the object, so the static accessors work without an instance; level starts
 * and AdvanceStep write it and switch the matching child objects.
 */
#include "game/tutorial/ftue_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "game/managers/level_start.h"

namespace QarvVantle::UI::Scripts {

int32_t FtueUI::FTUE() { return engine::PlayerPrefs::GetInt(kKey, 0); }

void FtueUI::SetFTUE(int32_t value) { engine::PlayerPrefs::SetInt(kKey, value); }

int32_t FtueUI::GateStep() { return Instance() ? FTUE() : kDone; }

void FtueUI::Start() {
  engine::Ref<FtueUI> self(this);
  // The callback holds a Ref instead of a bare this, so a call after destruction does nothing.
  levelStartKey_ = game::managers::OnLevelStart("FtueUI", [self] {
    if (self) self->OnLevelStarted();
  });
}

void FtueUI::OnDestroy() { game::managers::RemoveLevelStart(levelStartKey_); }

void FtueUI::OnLevelStarted() {
  // A stored 1 falls through and becomes 0 again; 2 and above stay.
  if (FTUE() > 1) return;
  SetFTUE(0);
  OpenAndClosedUI(0, true);
}

void FtueUI::OpenAndClosedUI(int index, bool state) {
  engine::Transform* child = transform().GetChild(index);
  if (!child) {
    engine::Log::Error("FtueUI: '" + gameObject().Name() + "' has no child " + std::to_string(index) + " to switch");
    return;
  }
  child->gameObject().SetActive(state);
}

void FtueUI::AdvanceStep() {
  const int32_t step = FTUE();
  if (step == 0) {
    SetFTUE(1);
    OpenAndClosedUI(0, false);
    OpenAndClosedUI(1, true);
  } else if (step == 1) {
    SetFTUE(kDone);
    OpenAndClosedUI(1, false);
  }
}

}  // namespace QarvVantle::UI::Scripts
