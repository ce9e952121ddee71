/*
 * Turns one frame's pointer state into hover, press, drag and release calls on UI components.
 * Process drives it: it takes the top object from TopHit and passes it to UpdateHover, Press, Hold
 * and Release, which pick receivers along the parent chain and deliver through Execute. What lasts
 * between frames, the hovered chain and the pressed and dragged objects, is held in Ref and
 * resolved with Get when used, since a handler may destroy objects.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_raycast.h"

namespace engine {
namespace {

const char* KindName(EventTriggerType kind) {
  for (const auto& e : kEventTriggerTypeNames)
    if (e.value == kind) return e.name;
  return "pointer event";
}

// A component that is not a handler gives a null cast. One that is disabled does not count either,
// so FindHandler goes on to its ancestors.
bool TakesKind(const Component& c, EventTriggerType kind) {
  auto* h = dynamic_cast<const PointerEventHandler*>(&c);
  return h && c.IsAlive() && c.IsActiveAndEnabled() && h->HandlesPointerEvent(kind);
}

bool ObjectTakes(const GameObject& go, EventTriggerType kind) {
  for (auto& c : go.Components())
    if (TakesKind(*c, kind)) return true;
  return false;
}

// The first object from `start` upwards with an active handler of `kind`.
GameObject* FindHandler(GameObject* start, EventTriggerType kind) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent())
    if (ObjectTakes(t->gameObject(), kind)) return &t->gameObject();
  return nullptr;
}

void LogHandlerError(EventTriggerType kind, const GameObject& go, const std::exception* e) {
  detail::LogCaught(std::string("UI ") + KindName(kind) + " on '" + go.Name() + "'", e);
}

// Sends `kind` to every component of `go` that takes it. Handlers may add or remove components
// and destroy objects, so the list is taken first and each entry re-checked before its call.
// The list lives on the stack for the usual few handlers, and the error's context is only
// written when there is an error: a drag frame allocates nothing.
void Execute(GameObject* go, EventTriggerType kind, PointerEventData data) {
  // Callers pass the result of Ref::Get unchecked, so null has to be accepted here.
  if (!go || !go->IsAlive()) return;
  constexpr size_t kInline = 8;
  Ref<Component> inlineTargets[kInline];
  std::vector<Ref<Component>> more;
  size_t count = 0;
  for (auto& c : go->Components()) {
    if (!TakesKind(*c, kind)) continue;
    if (count < kInline) inlineTargets[count] = c.get();
    else more.emplace_back(c.get());
    ++count;
  }
  for (size_t i = 0; i < count; ++i) {
    // The first eight targets sit inline and the rest follow in the vector: with ten handlers, i =
    // 8 reads more[0].
    Component* c = (i < kInline ? inlineTargets[i] : more[i - kInline]).Get();
    if (!c || !TakesKind(*c, kind)) continue;
    auto* h = dynamic_cast<PointerEventHandler*>(c);
    // Caught per handler, so one that throws does not keep the remaining ones from running. They
    // all share this call's copy of data; the caller's stays unchanged.
    try {
      h->OnPointerEvent(kind, data);
    } catch (const std::exception& e) {
      LogHandlerError(kind, *go, &e);
    } catch (...) {
      LogHandlerError(kind, *go, nullptr);
    }
  }
}

std::vector<Ref<GameObject>> ChainOf(GameObject* go) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent()) chain.emplace_back(&t->gameObject());
  return chain;
}

bool ChainHas(const std::vector<Ref<GameObject>>& chain, const GameObject* go) {
  return std::any_of(chain.begin(), chain.end(), [go](const Ref<GameObject>& r) { return r.Get() == go; });
}

}  // namespace

GameObject* EventSystem::TopHit(Vec2 point) {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  // Fetched before the epoch is compared, so the check below runs against the list as it is now.
  const auto& drawn = drawList_.Get(e->world());
  // The last answer holds while the pointer stays put and nothing under it changed: a UI change
  // elsewhere on the screen leaves it alone.
  if (hitValid_ && point == hitPoint_ && hitEpoch_ == drawList_.HitEpoch()) return hit_.Get();
  const int top = ui::detail::TopHitIndex(drawn, point);
  ++hitTests_;
  hit_ = top < 0 ? nullptr : &drawn[static_cast<size_t>(top)].graphic->gameObject();
  hitPoint_ = point;
  // Kept apart from hit_, because a null hit_ is also a valid answer: nothing under the pointer.
  hitValid_ = true;
  drawList_.Watch(point);
  // Read after Watch, so the stored epoch belongs to the point now being watched.
  hitEpoch_ = drawList_.HitEpoch();
  return hit_.Get();
}

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Install(Engine& engine) {
  InputSystem::Install(engine);
  if (auto* s = engine.GetSubsystem<EventSystem>()) return *s;
  return engine.AddSubsystem<EventSystem>();
}

bool EventSystem::IsPointerOverUI() { return !ui::RaycastAll(Vec2(Input::MousePosition())).empty(); }

const std::vector<ui::detail::DrawnGraphic>& EventSystem::DrawnGraphics() {
  static const std::vector<ui::detail::DrawnGraphic> kNone;
  Engine* e = Engine::TryCurrent();
  return e ? drawList_.Get(e->world()) : kNone;
}

void EventSystem::SyncLayout() {
  if (Engine* e = Engine::TryCurrent()) sync_.SyncIfChanged(e->world(), &drawList_);
}

void EventSystem::OnFrameBegin() {
  SyncLayout();
  Process();
}

PointerEventData EventSystem::MakeData(GameObject* hit) const {
  PointerEventData d;
  d.position = position_;
  d.pressPosition = pressPosition_;
  d.delta = delta_;
  d.dragging = dragging_;
  d.pressObject = press_.Get();
  d.hitObject = hit;
  return d;
}

void EventSystem::Process() {
  int64_t frame = Time::FrameCount();
  if (frame == processedFrame_) return;
  // Marked before the input check, so a second call in the same frame does nothing even when there
  // was no input system.
  processedFrame_ = frame;
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  input->EnsureSampled();

  position_ = input->PointerPosition();
  delta_ = input->PointerDelta();
  GameObject* hit = TopHit(position_);

  UpdateHover(hit);
  if (input->ButtonDown(0)) Press(hit);
  if (pressing_ && input->ButtonHeld(0)) Hold(hit);
  // Tested again because the hover, press and drag handlers above may have changed the UI. A press
  // and release within one frame both get handled, as Press has already set pressing_.
  if (input->ButtonUp(0) && pressing_) Release(TopHit(position_));
}

// Moving from A to B under a common parent P exits A, stops at P, then enters B; P hears nothing.
// Both passes run from the child upwards. hovered_ is replaced last, so HoveredObject still
// reports the old chain during these callbacks.
void EventSystem::UpdateHover(GameObject* hit) {
  GameObject* before = HoveredObject();
  if (before == hit) return;
  std::vector<Ref<GameObject>> now = ChainOf(hit);
  // Exit the old chain below the first object the two share, then enter the new one.
  for (auto& r : hovered_) {
    GameObject* go = r.Get();
    if (!go) continue;
    if (ChainHas(now, go)) break;
    Execute(go, EventTriggerType::PointerExit, MakeData(hit));
  }
  for (auto& r : now) {
    GameObject* go = r.Get();
    if (!go || ChainHas(hovered_, go)) break;
    Execute(go, EventTriggerType::PointerEnter, MakeData(hit));
  }
  hovered_ = std::move(now);
}

void EventSystem::Press(GameObject* hit) {
  pressing_ = true;
  dragging_ = false;
  eligibleForClick_ = true;
  pressPosition_ = position_;
  GameObject* target = FindHandler(hit, EventTriggerType::PointerDown);
  // An object found only through its click handler is remembered for the release but gets no
  // PointerDown.
  press_ = target ? target : FindHandler(hit, EventTriggerType::PointerClick);
  drag_ = FindHandler(hit, EventTriggerType::Drag);
  // A Drag handler anywhere up the chain wins over a nearer object that takes only BeginDrag.
  if (!drag_) drag_ = FindHandler(hit, EventTriggerType::BeginDrag);
  // Sent last, so the handler already sees itself as PressedObject.
  if (target) Execute(target, EventTriggerType::PointerDown, MakeData(hit));
}

void EventSystem::Hold(GameObject* hit) {
  GameObject* drag = drag_.Get();
  if (!drag) return;
  // Measured from the press position, not per frame: at the default of 10, an offset of (6, 8) has
  // length 10 and starts the drag.
  if (!dragging_ && (position_ - pressPosition_).Length() >= dragThreshold_) {
    dragging_ = true;
    Execute(drag, EventTriggerType::BeginDrag, MakeData(hit));
    if (GameObject* pressed = press_.Get(); pressed && pressed != drag) {
      // Dragging something else than what was pressed: the press ends here, without a click.
      Execute(pressed, EventTriggerType::PointerUp, MakeData(hit));
      eligibleForClick_ = false;
      press_ = nullptr;
    }
  }
  // Resolved anew, since BeginDrag may have destroyed the object. The frame that begins a drag
  // also sends Drag if the pointer moved in it.
  if (dragging_ && !(delta_ == Vec2{})) Execute(drag_.Get(), EventTriggerType::Drag, MakeData(hit));
}

void EventSystem::Release(GameObject* hit) {
  GameObject* pressed = press_.Get();
  if (pressed) Execute(pressed, EventTriggerType::PointerUp, MakeData(hit));
  GameObject* clickTarget = FindHandler(hit, EventTriggerType::PointerClick);
  // A child that took PointerDown but has no click handler gives no click, even when its parent
  // takes clicks: clickTarget is then the parent. An object that is both pressed and dragged can
  // still be clicked.
  if (pressed && eligibleForClick_ && pressed == clickTarget) {
    PointerEventData d = MakeData(hit);
    d.clickCount = 1;
    Execute(pressed, EventTriggerType::PointerClick, d);
  }
  if (dragging_) {
    PointerEventData d = MakeData(hit);
    Execute(drag_.Get(), EventTriggerType::EndDrag, d);
  }
  // Cleared only after the callbacks, so EndDrag still carries dragging as true along with the
  // pressed object.
  pressing_ = false;
  dragging_ = false;
  eligibleForClick_ = false;
  press_ = nullptr;
  drag_ = nullptr;
}

}  // namespace engine
