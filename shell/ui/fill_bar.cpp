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
  engine::Ref<FillBar> self(this);
  engine::Camera* camera = cam();
  ObjectPooler* pooler = ObjectPooler::Instance();
  engine::GameObject* icon = nullptr;
  if (!camera) engine::Log::Error("FillBar: no main camera to place the flying icon");
  else if (!pooler) engine::Log::Error("FillBar: no ObjectPooler in the scene for the flying icon");
  else if (!(icon = pooler->Spawn(kIconPoolTag, camera->WorldToScreenPoint(fromPosition), transform())))
    engine::Log::Error(std::string("FillBar: the ObjectPooler has no \"") + kIconPoolTag + "\" icons");
  if (!icon || !targetImage) {
    // No icon to fly: the bar still fills when the icon would have landed, in order with the
    // others, so that the level can still be won.
    if (icon) icon->SetActive(false);
    engine::Tweens::Sequence().AppendInterval(kIconFlightSeconds).AppendCallback([self, value, time] {
      if (self) self->Land(value, time);
    }).SetTarget(this);
    return;
  }
  engine::Transform& t = icon->transform();
  engine::Tween spin = engine::Tweens::LocalRotate(t, {0, 0, 10}, 0.075f)
                           .SetEase(engine::Ease::Linear)
                           .SetLoops(-1, engine::LoopType::Incremental);
  engine::Ref<engine::GameObject> flying(icon);
  engine::Tweens::Move(t, targetImage->Position(), kIconFlightSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, flying, spin, value, time] {
        // The spin runs without end; stop it with the flight so a reused icon never spins twice.
        spin.Kill();
        if (flying) flying->SetActive(false);
        if (self) self->Land(value, time);
      });
}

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
  engine::Ref<FillBar> self(this);
  engine::Tweens::FillAmount(*fillImage, to, time)
      .SetEase(animationCurve)
      .OnUpdate([self] {
        if (self) self->PlaceKnob();
      })
      .OnComplete([self, target] {
        if (!self || target < 1) return;
        if (LevelController* controller = LevelController::Instance()) controller->LevelSuccess();
        else engine::Log::Error("FillBar: the bar is full but the scene has no LevelController to end the level");
        self->OnComplete.Invoke();
      });
}

void FillBar::PlaceKnob() {
  if (!fillBtnRectTransform || !fillImage) return;
  float x = UsefulFunctions::Map(fillImage->FillAmount(), 0, 1, kKnobEmptyX, kKnobFullX);
  fillBtnRectTransform->SetAnchoredPosition({x, 0});
}

}  // namespace Qarv::Vantle::UI::InGame
