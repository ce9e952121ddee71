/*
 * Runs an endless cycle in which three squares shrink into a corner, are carried round and grow
 * back one place on. SetUp finds the objects and records the four places; Loop starts only if that
 * succeeded and relies on it without checking again. During a cycle squares 1 to 3 change parent
 * twice, from the block to the corner and back, while square 0 stays under the pivot. The
 * positions array is rotated once per cycle to match.
 */
#include "framework/ui/loading_square_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"

namespace {

engine::RectTransform* RectOf(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }

engine::Image* ImageOf(engine::Transform* t) { return t ? t->gameObject().GetComponent<engine::Image>() : nullptr; }

// Moves `rect` under `parent` keeping where it shows on the screen and how big, with no rotation
// of its own.
void Attach(engine::RectTransform& rect, engine::RectTransform& parent) {
  // Position and sizes are read before the parent changes, because SetParent without keeping the
  // world placement alters both.
  const engine::Vec2 screen = engine::ui::GetScreenPosition(rect);
  const engine::Vec3 size = rect.LossyScale(), parentSize = parent.LossyScale();
  rect.SetParent(&parent, false);
  rect.SetLocalRotation(engine::Quat{});
  auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
  // The local scale makes up for the parent's: a square of overall size 1 under a parent of size
  // 0.5 gets 2. A parent size of 0 leaves the value undivided.
  rect.SetLocalScale({ratio(size.x, parentSize.x), ratio(size.y, parentSize.y), ratio(size.z, parentSize.z)});
  // Placed last, once parent, rotation and scale are final.
  engine::ui::SetScreenPosition(rect, screen);
}

}  // namespace

void LoadingSquareAnimation::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("scaleDownDuration", scaleDownDuration);
  a("scaleUpDuration", scaleUpDuration);
  a("rotationDuration", rotationDuration);
  a("colors", colors);
}

void LoadingSquareAnimation::Start() {
  if (SetUp()) StartRoutine(Loop());
}

bool LoadingSquareAnimation::SetUp() {
  pivot = RectOf(transform().Find("Pivot"));
  corner = pivot ? RectOf(pivot->Find("Corner")) : nullptr;
  // Child 3 of the block is the pivot, and its second child is the square that becomes images[0];
  // the block's first three children become images[1] to images[3].
  engine::Transform* fourth = transform().GetChild(3);
  images = {ImageOf(fourth ? fourth->GetChild(1) : nullptr), ImageOf(transform().GetChild(0)),
            ImageOf(transform().GetChild(1)), ImageOf(transform().GetChild(2))};
  bool complete = pivot && corner && dynamic_cast<engine::RectTransform*>(&transform());
  for (const auto& image : images) complete = complete && image && image->rectTransform();
  if (!complete) {
    engine::Log::Error("LoadingSquareAnimation '" + gameObject().Name() +
                       "': needs three squares, then \"Pivot\" holding \"Corner\" and a fourth square");
    return false;
  }
  // Taken only after the check above, since each rect is dereferenced here.
  for (size_t k = 0; k < 4; ++k) positions[k] = engine::ui::GetScreenPosition(*images[k]->rectTransform());
  if (!colors.empty()) {
    const engine::Color c = NextColor();
    for (const auto& image : images) image->SetColor(c);
  }
  return true;
}

engine::Color LoadingSquareAnimation::NextColor() {
  const int32_t n = static_cast<int32_t>(colors.size());
  // The double remainder brings any starting index into range, negative ones too: with 3 colours,
  // -1 gives -1, then 2, then 2. Callers must make sure that the list is not empty, or this
  // divides by zero.
  const int32_t k = ((colorIndex % n) + n) % n;
  colorIndex = (k + 1) % n;
  return colors[static_cast<size_t>(k)];
}

engine::Routine LoadingSquareAnimation::Loop() {
  auto& block = static_cast<engine::RectTransform&>(transform());
  for (;;) {
    // Squares 1–3 gather into the corner and shrink with it.
    corner->SetLocalScale({1, 1, 1});
    // The corner must be back at full scale by now; otherwise Attach would work against the 0.4
    // left by the previous round.
    for (size_t k = 1; k < 4; ++k) Attach(*images[k]->rectTransform(), *corner);
    co_await engine::Tweens::Scale(*corner, 0.4f, scaleDownDuration).SetEase(engine::Ease::InQuad);

    // A quarter turn about the backward axis carries square 0 (and the corner) one place round.
    const engine::Quat turned = pivot->LocalRotation() * engine::Quat::AngleAxis(90, {0, 0, -1});
    // Not awaited: the colours change and the squares move on while the pivot is still turning.
    // The target builds on the current rotation, so each turn should be finished before the next
    // one is computed.
    engine::Tweens::LocalRotateQuaternion(*pivot, turned, rotationDuration).SetEase(engine::Ease::OutQuart);
    if (!colors.empty()) {
      const engine::Color c = NextColor();
      engine::Tweens::Color(*images[0], c, rotationDuration * 0.5f);
      for (size_t k = 1; k < 4; ++k) images[k]->SetColor(c);
    }
    // With a rotation of 2 s the colour blend takes 1 s and this wait 1.2 s, so the last 0.8 s of
    // the turn overlap the growing.
    co_await engine::WaitSeconds(0.6f * rotationDuration);

    // Back on the block, each one place further round, growing to full size.
    for (size_t k = 1; k < 4; ++k) Attach(*images[k]->rectTransform(), block);
    const engine::Vec2 first = positions[0];
    // Places {A, B, C, D} become {B, C, D, A}, so square k goes where square k + 1 stood.
    for (size_t k = 0; k < 3; ++k) positions[k] = positions[k + 1];
    positions[3] = first;
    for (size_t k = 1; k < 4; ++k) {
      engine::RectTransform& rect = *images[k]->rectTransform();
      engine::ui::SetScreenPosition(rect, positions[k]);
      engine::Tweens::Scale(rect, 1.0f, scaleUpDuration).SetEase(engine::Ease::OutQuart);
    }
    // Lets the growing end before the next round reads the squares' scales in Attach.
    co_await engine::WaitSeconds(scaleUpDuration);
  }
}
