/*
 * Stateless helpers in two groups. The drawing ones break a shape into straight segments and send
 * each through Line, which passes them to the current debug drawer. The others build objects in
 * the current engine's world and return them to the caller. CreateUISpriteOnMouse builds on
 * CreateWorldSprite, and the arc helper borrows the framework's path code before drawing.
 */
#include "qa/creative/debug_functions.h"

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/utilities/useful_functions.h"
#include "framework/utilities/vector_extensions.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/ui_manager.h"

namespace Qarv::Vantle::DebugSystems {
namespace {

using engine::Color;
using engine::Vec3;

void Line(Vec3 a, Vec3 b, Color color, float duration) {
  // Without a current drawer the segment is dropped silently, so callers need no check of their
  // own.
  if (auto* draw = engine::DebugDraw::Current()) draw->AddLine(a, b, color, duration);
}

engine::World& CurrentWorld() { return engine::Engine::Current().world(); }

}  // namespace

bool DebugFunctions::IsPointerOverUI() {
  const engine::EventSystem* events = engine::EventSystem::Current();
  // A hovered object settles the answer at once; the static query runs only when there is no event
  // system or nothing is hovered.
  if (events && events->HoveredObject()) return true;
  return engine::EventSystem::IsPointerOverUI();
}

void DebugFunctions::DebugDrawLines(Vec3 position, float size, const std::vector<Vec3>& points,
                                    std::optional<Color> color, float duration) {
  const Color c = color.value_or(Color::Black());
  // Writing i + 1 < size() rather than i < size() - 1 matters for an empty list, where the
  // unsigned subtraction would wrap to a huge count.
  for (size_t i = 0; i + 1 < points.size(); ++i)
    Line(position + points[i] * size, position + points[i + 1] * size, c, duration);
}

void DebugFunctions::DebugDrawCircle(Vec3 center, float radius, Color color, int divisions, float duration) {
  // Guards the division below as well as the loop.
  if (divisions <= 0) return;
  // Four divisions give a step of 90 degrees, so the ring is a diamond with its corners on the
  // circle.
  const float step = 360.0f / static_cast<float>(divisions);
  const Vec3 first = center + Utilities::VectorExtensions::ApplyRotationToVector(Vec3{0, radius, 0}, 0.0f);
  Vec3 previous = first;
  for (int i = 1; i <= divisions; ++i) {
    // The last segment ends on the first point itself, so the ring closes without a gap.
    const Vec3 next = i == divisions
                          ? first
                          : center + Utilities::VectorExtensions::ApplyRotationToVector(Vec3{0, radius, 0}, step * static_cast<float>(i));
    Line(previous, next, color, duration);
    previous = next;
  }
}

engine::GameObject* DebugFunctions::CreateDebugUIButton(std::function<void()> action, int priority, const std::string& btnText) {
  auto* manager = UI::UIManager::Instance();
  auto* inGame = manager ? manager->InGameUI() : nullptr;
  // Checked before anything is created, so a throw leaves no half-built button in the world.
  if (!inGame) throw engine::MissingObjectError("CreateDebugUIButton: no UIManager with an in-game UI to put the button on");

  engine::World& world = CurrentWorld();
  engine::GameObject* button = world.CreateObject("DebugButton", nullptr, true);
  button->transform().SetParent(&inGame->transform(), false);
  button->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.647f});
  auto* click = button->AddComponent<engine::Button>();
  // An empty action is accepted: the button still appears, and clicking it does nothing.
  click->onClick.Add([action = std::move(action)] {
    if (action) action();
  });

  engine::GameObject* label = world.CreateObject("Text", nullptr, true);
  label->transform().SetParent(&button->transform(), false);
  auto* labelRect = label->rectTransform();
  // Anchors at opposite corners with a zero size delta stretch the label over the whole button, so
  // it follows the size given to the button further down.
  labelRect->SetAnchorMin({0, 0});
  labelRect->SetAnchorMax({1, 1});
  labelRect->SetSizeDelta({0, 0});
  auto* text = label->AddComponent<engine::Text>();
  text->SetText(btnText);
  text->SetAutoSize(true);
  text->SetAlignment(engine::TextAlignment::Center);
  text->SetColor({0.3409f, 0.3962f, 0.3226f, 1});
  // The label only shows the text; the press belongs to the button.
  text->SetRaycastTarget(false);

  auto* rect = button->rectTransform();
  // Anchors and pivot all sit at the top-left corner, so the anchored position is the offset
  // between the two corners, and a negative y moves the button down.
  rect->SetAnchorMin({0, 1});
  rect->SetAnchorMax({0, 1});
  rect->SetPivot({0, 1});
  rect->SetSizeDelta({225, 80});
  // Priority 0 lands at y = -120 and priority 1 at -210. The step of 90 leaves a gap of 10 between
  // buttons 80 high; two buttons with the same priority cover each other.
  rect->SetAnchoredPosition({60, -90.0f * static_cast<float>(priority) - 120.0f});
  button->transform().SetLocalScale({1, 1, 1});
  return button;
}

engine::GameObject* DebugFunctions::CreateWorldSprite(const std::string& name, Vec3 localScale, Vec3 localPosition,
                                                      engine::Transform* parent, engine::Sprite* sprite, int sortingOrder,
                                                      std::optional<Color> color) {
  engine::GameObject* go = CurrentWorld().CreateObject(name);
  // The parent is set first, so the position and scale that follow are read relative to it.
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalScale(localScale);
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(sprite);
  renderer->SetSortingOrder(sortingOrder);
  renderer->SetColor(color.value_or(Color::White()));
  return go;
}

engine::GameObject* DebugFunctions::CreateUISpriteOnMouse(const std::string& name, Vec3 localScale, engine::Sprite* sprite,
                                                          int sortingOrder, Color color) {
  const Vec3 at = UsefulFunctions::GetWorldPositionFromUI_Perspective(engine::Input::MousePosition());
  // With no parent, the local position given here is also the world position.
  return CreateWorldSprite(name, localScale, at, nullptr, sprite, sortingOrder, color);
}

void DebugFunctions::DrawPathObliqueLaunchGizmos(const engine::Transform& transform, Vec3 targetPos, float maxHeight) {
  // The framework's path helper computes the arc; a line renderer that belongs to no object is
  // only its point buffer here.
  engine::LineRenderer arc;
  UsefulFunctions::DrawObliquePath(transform, targetPos, maxHeight, arc, kArcPieces);
  const auto& points = arc.Positions();
  // A duration of 0 lasts one frame, so the caller has to repeat the call each frame to keep the
  // arc visible.
  for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], {0, 1, 0, 1}, 0);
}

void DebugFunctions::DrawArrowGizmos(Vec3 from, Vec3 to, float arrowPointSize) {
  // The unit direction keeps the head the same size however long the arrow is.
  const Vec3 dir = (to - from).Normalized();
  Line(from, to, Color::White(), 0);
  // For an arrow from (0, 0, 0) to (0, 2, 0) with size 1, dir is (0, 1, 0) and this stroke ends at
  // (-0.5, 1, 0); the next one mirrors it at (0.5, 1, 0).
  Line(to, to + (Vec3::Left() * 0.5f - dir) * arrowPointSize, Color::White(), 0);
  Line(to, to + (Vec3::Right() * 0.5f - dir) * arrowPointSize, Color::White(), 0);
}

}  // namespace Qarv::Vantle::DebugSystems
