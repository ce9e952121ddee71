#include "shell/ui/fill_bar.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/tween/tweens.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/useful_functions.h"
#include "game/managers/level_controller.h"

namespace Qarv::Vantle::UI::InGame {
namespace {
using LevelController = Main::Scripts::Managers::Level::LevelController;
using Qarv::Vantle::Utilities::ObjectPooler;

int Id(const char* name) { return engine::Material::PropertyToID(name); }
}  // namespace

int FillBar::TopLeftColor() {
  static const int id = Id("_TopLeftColor");
  return id;
}
int FillBar::TopRightColor() {
  static const int id = Id("_TopRightColor");
  return id;
}
int FillBar::BottomLeftColor() {
  static const int id = Id("_BottomLeftColor");
  return id;
}
int FillBar::BottomRightColor() {
  static const int id = Id("_BottomRightColor");
  return id;
}

void FillBar::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("fillImage", fillImage);
  a("fillBtnRectTransform", fillBtnRectTransform);
  a("targetImage", targetImage);
  a("particleImage", particleImage);
  a("startFillAmount", startFillAmount);
  a("endFillAmount", endFillAmount);
  a("startColor", startColor);
  a("endColor", endColor);
  a("animationCurve", animationCurve);
  a("maxValue", maxValue);
  a("currentAmount", currentAmount);
}

engine::Camera* FillBar::cam() const { return UsefulFunctions::MainCamera(); }

void FillBar::Awake() {
  flights_.reserve(kFlightRoom);
  // Icons are handed out under the bar and stay there: room for a pool of them up front.
  int icons = static_cast<int>(kFlightRoom);
  if (ObjectPooler* pooler = ObjectPooler::Instance())
    for (const auto& pool : pooler->Pools)
      if (pool.Tag == kIconPoolTag) icons = std::max(icons, pool.Size);
  transform().ReserveChildren(transform().ChildCount() + icons);
  if (!fillImage) return;
  fillImage->SetFillAmount(startFillAmount);
  // The bar's own copy, so that colouring one bar leaves every other user of the material alone.
  engine::Material* material = fillImage->MaterialInstance();
  if (!material) material = fillImage->SetMaterial(std::make_unique<engine::Material>("UI/CornerGradient"));
  material->SetColor(TopLeftColor(), startColor);
  material->SetColor(BottomLeftColor(), startColor);
  material->SetColor(TopRightColor(), endColor);
  material->SetColor(BottomRightColor(), endColor);
}

void FillBar::SetupFillBar(float maxFill, bool isReverse) {
  startFillAmount = isReverse ? 1.0f : 0.0f;
  endFillAmount = isReverse ? 0.0f : 1.0f;
  maxValue = maxFill;
  if (fillImage) fillImage->SetFillAmount(startFillAmount);
  currentAmount = 0;
  PlaceKnob();
}

void FillBar::SetFillBar(engine::Vec3 fromPosition, float value, float time) {
  engine::Camera* camera = cam();
  ObjectPooler* pooler = ObjectPooler::Instance();
  engine::GameObject* icon = nullptr;
  if (!camera) engine::Log::Error("FillBar: no main camera to place the flying icon");
  else if (!pooler) engine::Log::Error("FillBar: no ObjectPooler in the scene for the flying icon");
  else if (!(icon = pooler->Spawn(kIconPoolTag, camera->WorldToScreenPoint(fromPosition), transform())))
    engine::Log::Error(std::string("FillBar: the ObjectPooler has no \"") + kIconPoolTag + "\" icons");
  if (!icon || !targetImage) {
    // No icon to fly: the bar still fills when the icon would have landed, in order with the
    // others, so that the level can still be won. The bar is the sequence's target, so the
    // sequence ends with it and its callback never outlives it.
    if (icon) icon->SetActive(false);
    engine::Tweens::Sequence().AppendInterval(kIconFlightSeconds).AppendCallback([this, value, time] {
      Land(value, time);
    }).SetTarget(this);
    return;
  }
  const uint32_t index = TakeFlight();
  Flight& f = flights_[index];
  const uint32_t use = f.use;
  f.icon = icon;
  f.value = value;
  f.time = time;
  engine::Transform& t = icon->transform();
  f.spin = engine::Tweens::LocalRotate(t, {0, 0, 10}, 0.075f)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Incremental);
  f.move = engine::Tweens::Move(t, targetImage->Position(), kIconFlightSeconds)
               .SetEase(engine::Ease::Linear)
               .OnComplete([this, index, use] { Landed(index, use); });
}

uint32_t FillBar::TakeFlight() {
  for (size_t i = 0; i < flights_.size(); ++i) {
    // A flight killed on the way (its icon destroyed) never landed: its record is free too. No
    // kill callback frees it, as those may be held back until after this bar is gone.
    if (!flights_[i].taken || !flights_[i].move.IsActive()) {
      flights_[i].taken = true;
      ++flights_[i].use;
      return static_cast<uint32_t>(i);
    }
  }
  flights_.emplace_back();
  flights_.back().taken = true;
  return static_cast<uint32_t>(flights_.size() - 1);
}

FillBar::Flight* FillBar::FlightFor(uint32_t index, uint32_t use) {
  if (index >= flights_.size()) return nullptr;
  Flight& f = flights_[index];
  return f.taken && f.use == use ? &f : nullptr;
}

void FillBar::Landed(uint32_t index, uint32_t use) {
  Flight* f = FlightFor(index, use);
  if (!f) return;
  f->taken = false;
  // The spin runs without end; stop it with the flight so a reused icon never spins twice.
  f->spin.Kill();
  if (engine::GameObject* icon = f->icon) icon->SetActive(false);
  f->icon = nullptr;
  Land(f->value, f->time);
}

int FillBar::FlightsInUse() const {
  int n = 0;
  for (const Flight& f : flights_) n += f.taken && f.move.IsActive();
  return n;
}

void FillBar::EndTweens(bool hideIcons) {
  fill_.Kill();
  for (Flight& f : flights_) {
    if (!f.taken) continue;
    f.move.Kill();
    f.spin.Kill();
    // An icon cut off on its way is put away as a landing one would be.
    if (engine::GameObject* icon = f.icon; icon && hideIcons) icon->SetActive(false);
    f.taken = false;
    f.icon = nullptr;
  }
}

void FillBar::OnDestroy() { EndTweens(true); }

// A bar that never woke has no OnDestroy; what it started must still end with it. The icons
// are left alone here: they may be going in the same teardown.
FillBar::~FillBar() { EndTweens(false); }

void FillBar::Land(float value, float time) {
  if (particleImage) particleImage->Play();
  currentAmount = value;
  UpdateFillBar(value, time);
}

void FillBar::ChangeFillBar(float value, float time) {
  currentAmount += value;
  UpdateFillBar(currentAmount, time);
}

void FillBar::UpdateFillBar(float value, float time) {
  if (maxValue == 0) return;
  if (!fillImage) {
    engine::Log::Error("FillBar '" + gameObject().Name() + "': no fill image");
    return;
  }
  const float target = value / maxValue;
  engine::Tweens::Kill(*fillImage);
  if (fillBtnRectTransform) engine::Tweens::Kill(*fillBtnRectTransform);
  const float to = startFillAmount + (endFillAmount - startFillAmount) * std::clamp(target, 0.0f, 1.0f);
  // The callbacks carry the bar itself (kept inline by std::function): the bar ends this tween
  // when it is destroyed, so they never outlive it.
  fill_ = engine::Tweens::FillAmount(*fillImage, to, time)
              .SetEase(animationCurve)
              .OnUpdate([this] { PlaceKnob(); })
              .OnComplete([this, target] {
                if (target < 1) return;
                if (LevelController* controller = LevelController::Instance()) controller->LevelSuccess();
                else engine::Log::Error("FillBar: the bar is full but the scene has no LevelController to end the level");
                OnComplete.Invoke();
              });
}

void FillBar::PlaceKnob() {
  if (!fillBtnRectTransform || !fillImage) return;
  float x = UsefulFunctions::Map(fillImage->FillAmount(), 0, 1, kKnobEmptyX, kKnobFullX);
  fillBtnRectTransform->SetAnchoredPosition({x, 0});
}

}  // namespace Qarv::Vantle::UI::InGame
