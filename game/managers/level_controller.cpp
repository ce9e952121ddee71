/*
 * Builds the level's lists of pieces and obstacles when the controller wakes, then uses the piece
 * list's size as the progress bar's total. Each LevelCheck moves the running count towards that
 * total. LevelSuccess is a separate step: nothing in these methods compares the count with the
 * total, so the end of the level depends on that call being made.
 */
#include "game/managers/level_controller.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/particle_pooler.h"
#include "game/gameplay/obstacle_object.h"
#include "game/gameplay/playable_object.h"
#include "game/managers/audio_manager.h"
#include "game/managers/color_manager.h"
#include "game/managers/combo_pop_up.h"
#include "shell/ui/fill_bar.h"
#include "shell/ui/ui_manager.h"

namespace Main::Scripts::Managers::Level {
namespace {
using GamePlay::Object::PlayableObject;
using GamePlay::Obstacle::ObstacleObject;
using Qarv::Vantle::UI::UIManager;

Qarv::Vantle::UI::InGame::FillBar* Bar() {
  UIManager* ui = UIManager::Instance();
  auto* panel = ui ? ui->InGameUI() : nullptr;
  auto* bar = panel ? panel->fillBar.Get() : nullptr;
  // Throwing here lets the callers use the result without a null check.
  if (!bar) throw engine::MissingObjectError("LevelController: the level UI has no progress bar");
  return bar;
}
}  // namespace

void LevelController::Awake() {
  engine::Tweens::KillAll(false);
  Inıt();
}

void LevelController::Inıt() {
  // The lists are appended to and not cleared, so a second call would enter each object again and
  // raise the total that Start gives the bar.
  for (PlayableObject* p : engine::FindObjectsOfType<PlayableObject>()) _levelGamePlayableObjects.emplace_back(p);
  for (ObstacleObject* o : engine::FindObjectsOfType<ObstacleObject>()) _levelGameObstacleObjects.emplace_back(o);
  Color::ColorManager* colors = Color::ColorManager::Instance();
  if (!colors && !_levelGamePlayableObjects.empty())
    engine::Log::Error("LevelController: no ColorManager in the scene; the pieces keep their materials");
  for (auto& piece : _levelGamePlayableObjects)
    if (piece && colors) piece->MaterialSet(colors->GetMaterial(piece->playableObjectColor));
}

void LevelController::Start() { Bar()->SetupFillBar(static_cast<float>(_levelGamePlayableObjects.size()), false); }

void LevelController::LevelCheck(engine::Transform& objTransform) {
  // The pop-up gets the value before it is raised: the first piece shows 2, the next 3, until
  // ComboValueReset returns it to 2.
  if (UI::ComboPopUp* combo = UI::ComboPopUp::Instance()) combo->ActivateComboPopUp(_comboValue, kComboCountdown);
  else engine::Log::Warning("LevelController: no ComboPopUp in the scene");
  _playableCount += 1;
  _comboValue += 1;
  Bar()->SetFillBar(objTransform.Position(), static_cast<float>(_playableCount), kBarFillSeconds);
}

void LevelController::LevelSuccess() {
  if (UI::ComboPopUp* combo = UI::ComboPopUp::Instance()) combo->ClosedObject();
  auto* pooler = Qarv::Vantle::Utilities::ParticlePooler::Instance();
  for (auto& obstacle : _levelGameObstacleObjects) {
    // A reference is empty once its obstacle is gone, and an inactive obstacle gets no burst.
    if (!obstacle || !obstacle->gameObject().ActiveSelf()) continue;
    if (pooler) pooler->Spawn("Obstacle", obstacle->transform().Position());
    obstacle->gameObject().SetActive(false);
  }
  if (Audio::AudioManager* audio = Audio::AudioManager::Instance()) audio->AudioPlay(3);
  UIManager* ui = UIManager::Instance();
  // Checked last, so the bursts and the sound have already been requested when this throws.
  if (!ui) throw engine::MissingObjectError("LevelController: no UIManager to end the level");
  ui->SuccessGame();
}

}  // namespace Main::Scripts::Managers::Level
