#include "engine/core/world.h"

#include <algorithm>
#include <cxxabi.h>

#include "engine/core/detail/pass_ahead.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::string Describe(const Component& c) {
  std::string type = c.TypeName();
  if (type.empty()) {
    int st = 0;
    char* d = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &st);
    type = (st == 0 && d) ? d : typeid(c).name();
    std::free(d);
  }
  return type + " on '" + c.gameObject().Name() + "'";
}

// Calls one lifecycle method; an exception is logged and the frame goes on. The context text is
// built only when something was thrown, so the per-frame path does not allocate.
template <class F>
void Call(Component& c, const char* moment, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    detail::LogCaught(std::string(moment) + " of " + Describe(c), &e);
  } catch (...) {
    detail::LogCaught(std::string(moment) + " of " + Describe(c), nullptr);
  }
}

}  // namespace

World::World() {
  // Room for the types a game finds by (the first find of a type in play must not allocate).
  findMemos_.reserve(64);
  scenes_.push_back(std::make_unique<SceneData>());
  survivors_ = scenes_.back().get();
  survivors_->name = "DontDestroyOnLoad";
  survivors_->handle = 0;
  survivors_->isSurvivorScene = true;
}

World::~World() {
  DestroyAll();
  ReleaseDestroyed();
}

SceneData& World::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<SceneData>());
  SceneData& s = *scenes_.back();
  s.name = std::move(name);
  s.handle = nextSceneHandle_++;
  if (!active_) active_ = &s;
  return s;
}

std::vector<SceneData*> World::LoadedScenes() const {
  std::vector<SceneData*> out;
  for (auto& s : scenes_)
    if (!s->isSurvivorScene && !s->unloading) out.push_back(s.get());
  return out;
}

SceneData* World::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (!s->isSurvivorScene && !s->unloading && s->name == name) return s.get();
  return nullptr;
}

GameObject* World::CreateObject(std::string name, SceneData* scene, bool rect) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), rect));
  GameObject* raw = obj.get();
  objects_.emplace(raw, std::move(obj));
  AddRoot(*raw, scene);
  return raw;
}

GameObject* World::CreateDormant(std::string name, bool rect) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), rect));
  GameObject* raw = obj.get();
  raw->dormant_ = true;
  objects_.emplace(raw, std::move(obj));
  return raw;
}

void World::Activate(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->dormant_ = false;
    for (Transform* c : g->transform().Children()) stack.push_back(&c->gameObject());
  }
  NoteStructure(root);  // what was dormant can be found and drawn from now on
  if (!root.transform().Parent() && !root.scene_) AddRoot(root, nullptr);
  JoinTree(root);  // its components join the scenes only now, built as they were while dormant
  Wake(root);
}

SceneData* World::PlacementScene(SceneData* wanted) {
  // A scene being unloaded takes no new objects: they would be orphaned when it goes (objects
  // made by OnDisable/OnDestroy during a scene replace belong to the scene that replaces it).
  if (wanted && !wanted->unloading) return wanted;
  if (active_ && !active_->unloading) return active_;
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if (!(*it)->isSurvivorScene && !(*it)->unloading) return active_ = it->get();
  return active_ = &CreateScene("Untitled");
}

void World::AddRoot(GameObject& obj, SceneData* scene, int index) {
  NoteStructure(obj);
  scene = PlacementScene(scene);
  auto& r = scene->roots;
  // Only an object whose scene this already is can be listed: skipping the search for fresh
  // objects keeps placing the many roots of one file linear.
  const bool listed = obj.scene_ == scene && std::find(r.begin(), r.end(), &obj) != r.end();
  obj.scene_ = scene;
  if (listed) return;
  if (index < 0 || static_cast<size_t>(index) >= r.size()) r.push_back(&obj);
  else r.insert(r.begin() + index, &obj);
}

detail::FindMemo& World::FindMemoFor(const std::type_info& type, bool (*isType)(const Component&),
                                     void* (*asType)(Component&)) const {
  auto known = [&](detail::FindMemo& m) -> detail::FindMemo& {
    if (!m.asType) m.asType = asType;  // first asked for by FindObjectsOfType, which keeps no answer
    return m;
  };
  // The same type asks with the same type_info: found without comparing names, most of the time.
  for (auto& m : findMemos_)
    if (m.type == &type) return known(m);
  for (auto& m : findMemos_)
    if (*m.type == type) return known(m);
  detail::FindMemo memo;
  memo.type = &type;
  memo.isType = isType;
  memo.asType = asType;
  findMemos_.push_back(memo);
  return findMemos_.back();
}

void World::RefreshFinds(detail::FindMemo& asked) const {
  // After a load every manager looks for the others in its first frames: one walk answers them
  // all instead of one walk (and a count) per type.
  struct Tally {
    detail::FindMemo* memo = nullptr;
    Component* first = nullptr;  // first findable, in hierarchy order
    Component* only = nullptr;   // the live one, while there is one
    int live = 0;                // live ones counted, up to two
  };
  std::array<Tally, 16> tallies;  // more stale answers than that take more walks
  size_t next = 0;
  while (next < findMemos_.size()) {
    size_t count = 0;
    for (; next < findMemos_.size() && count < tallies.size(); ++next) {
      detail::FindMemo& m = findMemos_[next];
      const bool stale = !m.sole && m.version != structureVersion_;
      if (m.isType && m.asType && (&m == &asked || stale)) tallies[count++] = Tally{&m};
    }
    if (count == 0) continue;
    ForEachObjectIn(false, [&](GameObject& go) {
      for (const auto& c : go.Components()) {
        if (!c->IsAlive() || c->Destroyed()) continue;
        for (size_t i = 0; i < count; ++i) {
          Tally& t = tallies[i];
          if (!t.memo->Is(*c)) continue;
          if (t.live < 2 && ++t.live == 1) t.only = c.get();
          if (!t.first && detail::Findable(go, *c, false)) t.first = c.get();
        }
      }
      return true;
    });
    for (size_t i = 0; i < count; ++i) {
      const Tally& t = tallies[i];
      detail::FindMemo& m = *t.memo;
      m.version = structureVersion_;
      m.found = t.first;
      m.typed = t.first ? m.asType(*t.first) : nullptr;
      m.sole = t.live <= 1;
      m.only = t.live == 1 ? t.only : nullptr;
      m.onlyTyped = t.live == 1 ? m.asType(*t.only) : nullptr;
    }
  }
}

void World::NoteJoin(const Component& c) {
  // Only a memo that knows its type's only one can lose something; it has a test of its type.
  for (auto& m : findMemos_)
    if (m.sole && m.Is(c)) m.sole = false;
}

void World::JoinTree(GameObject& root) {
  bool any = false;
  for (const auto& m : findMemos_) any = any || m.sole;
  if (!any) return;
  ForEachObjectBelow(root, false, [this](GameObject& g) {
    for (const auto& c : g.components_) NoteJoin(*c);
    return true;
  });
}

namespace {
bool UiAt(const GameObject& g) {
  if (g.transform().IsRect()) return true;
  for (auto& c : g.Components())
    if (c->GetUiRole() != Component::UiRole::None) return true;
  return false;
}
bool UiBelow(const GameObject& g) {
  if (UiAt(g)) return true;
  for (const Transform* child : g.transform().Children())
    if (UiBelow(child->gameObject())) return true;
  return false;
}
}  // namespace

void World::NoteStructure(const GameObject& obj, bool uiComponent, const Switch* change) {
  ++structureVersion_;
  bool ui = uiComponent;
  for (const Transform* t = obj.transform().Parent(); t && !ui; t = t->Parent()) ui = UiAt(t->gameObject());
  if (ui || UiBelow(obj)) {
    if (!change) {
      NoteUiChange();
    } else {
      Transform& t = obj.transform();
      NoteUiMove(t);  // so that a walk of what changed reaches it
      BumpUiStructure();
      if (uiToggleCount_ == kUiTogglesKept) {  // the oldest goes: a sync that has not seen it walks everything
        uiTogglesFrom_ = uiToggles_[0].structure;
        std::move(uiToggles_.begin() + 1, uiToggles_.end(), uiToggles_.begin());
        --uiToggleCount_;
      }
      uiToggles_[uiToggleCount_++] = {uiStructureVersion_, &t, change->from != nullptr, change->from, change->index, change->count};
    }
    obj.transform().Root()->uiStructureStamp_ = uiVersion_;
  }
}

void World::NoteUiMove(Transform& t) {
  const uint64_t v = ++uiVersion_;
  t.uiStamp_ = v;
  for (Transform* c = &t; c; c = c->parent_) {
    Transform* p = c->parent_;
    // Listed once, as its stamp first rises above the list's start. A full list starts again
    // just below this stamp, holding only `c` (a walk that saw less looks at every child).
    if (p && c->uiSubtreeStamp_ <= p->stampedKidsFrom_) {
      if (p->stampedKidCount_ == Transform::kStampedKids) {
        p->stampedKidCount_ = 0;
        p->stampedKidsFrom_ = v - 1;
      }
      p->stampedKids_[p->stampedKidCount_++] = c;
    }
    c->uiSubtreeStamp_ = v;
  }
}

void World::RemoveRoot(GameObject& obj) {
  if (!obj.scene_) return;
  NoteStructure(obj);
  auto& r = obj.scene_->roots;
  r.erase(std::remove(r.begin(), r.end(), &obj), r.end());
}

void World::DontDestroyOnLoad(GameObject& obj) {
  GameObject& root = obj.transform().Root()->gameObject();
  if (root.scene_ == survivors_) return;
  RemoveRoot(root);
  root.dontDestroyOnLoad_ = true;
  AddRoot(root, survivors_);
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::WakeComponent(Component& c) {
  GameObject& go = c.gameObject();
  if (c.destroyed_ || !go.ActiveInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Call(c, "Awake", [&] { c.Awake(); });
  }
  if (c.enabled_ && !c.live_ && !c.destroyed_ && go.ActiveInHierarchy()) {
    c.live_ = true;
    ++liveCount_;
    c.updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
    JoinMoments(c);
    if (!c.started_) pendingStart_.push_back(&c);
    Call(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void World::Wake(GameObject& obj) {
  if (!obj.ActiveInHierarchy()) return;
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < obj.components_.size(); ++i) WakeComponent(*obj.components_[i]);
  for (size_t i = 0; i < obj.transform().children_.size(); ++i) Wake(obj.transform().children_[i]->gameObject());
}

void World::StopComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  --liveCount_;
  if (c.updateSlot_ >= 0 && static_cast<size_t>(c.updateSlot_) < updateList_.size() && updateList_[c.updateSlot_] == &c) {
    updateList_[c.updateSlot_] = nullptr;
    tombstones_ = true;
  }
  c.updateSlot_ = -1;
  for (int m = 0; m < kMoments; ++m) LeaveMoment(c, m);
  if (onComponentStopped) onComponentStopped(c);
  Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::JoinMoments(Component& c) {
  for (int m = 0; m < kMoments; ++m) {
    if (c.skips_ & (1u << m)) continue;  // its type is known to leave this moment empty
    c.momentSlots_[m] = static_cast<int>(moments_[m].size());
    moments_[m].push_back(&c);
  }
}

void World::LeaveMoment(Component& c, int moment) {
  auto& list = moments_[moment];
  const int slot = c.momentSlots_[moment];
  if (slot >= 0 && static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == &c) {
    list[static_cast<size_t>(slot)] = nullptr;
    tombstones_ = true;
  }
  c.momentSlots_[moment] = -1;
}

void World::Sleep(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) StopComponent(*obj.components_[i]);
  for (size_t i = 0; i < obj.transform().children_.size(); ++i) Sleep(obj.transform().children_[i]->gameObject());
}

void World::SetObjectActive(GameObject& obj, bool active) {
  const Switch toggle;
  NoteStructure(obj, false, &toggle);
  bool was = obj.ActiveInHierarchy();
  obj.activeSelf_ = active;
  bool now = obj.ActiveInHierarchy();
  if (!was && now) Wake(obj);
  else if (was && !now) Sleep(obj);
}

void World::OnParentChanged(GameObject& obj, bool wasActive, Transform* from, size_t index, size_t count) {
  // From one parent to another: kept for the UI, which passes over a move undone by the time it
  // syncs (a pooled object taken out to its pool's parent and placed back where it was).
  const Switch move{from, index, count};
  NoteStructure(obj, false, from && obj.transform().Parent() ? &move : nullptr);
  bool now = obj.ActiveInHierarchy();
  if (!wasActive && now) Wake(obj);
  else if (wasActive && !now) Sleep(obj);
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  NoteStructure(c.gameObject(), c.uiRole_ != Component::UiRole::None);
  c.enabled_ = enabled;
  if (enabled) WakeComponent(c);
  else StopComponent(c);
}

void World::AttachComponent(GameObject& obj, std::unique_ptr<Component> c) {
  NoteStructure(obj, c->uiRole_ != Component::UiRole::None);
  NoteJoin(*c);
  Component& ref = *c;
  ref.AttachTo(obj);
  if (ref.typeName_.empty())
    if (Engine* e = Engine::TryCurrent()) ref.typeName_ = e->Registry().NameOf(ref);
  obj.components_.push_back(std::move(c));
  WakeComponent(ref);
}

// ---- destruction -------------------------------------------------------------------------------

void World::Destroy(GameObject& obj) {
  if (obj.pendingDestroy_ || !obj.IsAlive()) return;
  obj.pendingDestroy_ = true;
  destroyQueue_.emplace_back(&obj);
}

void World::Destroy(Component& c) {
  if (!c.IsAlive() || c.destroyed_) return;
  for (const Ref<Component>& q : componentDestroyQueue_)
    if (q.Get() == &c) return;
  componentDestroyQueue_.emplace_back(&c);
}

void World::DestroyImmediate(GameObject& obj) {
  if (!obj.IsAlive()) return;
  // Inside a destruction's callbacks the hierarchy being torn down is half gone: tearing down
  // (part of) it again from here would free what the outer call still walks.
  if (sweepDepth_ > 0) {
    Destroy(obj);
    return;
  }
  DestroyNow(obj);
}

void World::DestroyComponentNow(Component& c) {
  NoteStructure(c.gameObject(), c.uiRole_ != Component::UiRole::None);
  ++sweepDepth_;
  StopComponent(c);
  if (c.awoken_ && !c.destroyed_) {
    c.destroyed_ = true;
    Call(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  c.destroyed_ = true;
  if (onComponentStopped) onComponentStopped(c);
  for (auto& p : pendingStart_)
    if (p == &c) p = nullptr;
  if (onObjectDestroyed) onObjectDestroyed(c);
  c.MarkDead();
  --sweepDepth_;
}

void World::DestroyNow(GameObject& obj) {
  if (obj.tearingDown_ || objects_.find(&obj) == objects_.end()) return;
  obj.tearingDown_ = true;
  NoteStructure(obj);
  ++sweepDepth_;
  // Disable callbacks for the whole hierarchy first, then destroy callbacks, children first.
  if (obj.ActiveInHierarchy()) Sleep(obj);
  obj.pendingDestroy_ = true;
  obj.activeSelf_ = false;
  std::vector<Ref<GameObject>> children;
  children.reserve(obj.transform().children_.size());
  for (Transform* child : obj.transform().children_) children.emplace_back(&child->gameObject());
  for (const Ref<GameObject>& child : children)
    if (GameObject* g = child.Get()) DestroyNow(*g);
  for (size_t i = 0; i < obj.components_.size(); ++i) DestroyComponentNow(*obj.components_[i]);
  // Children the callbacks added meanwhile (made or reparented under this object) go with it:
  // they must not outlive the parent they point at.
  while (!obj.transform().children_.empty()) {
    Transform* late = obj.transform().children_.back();
    if (late->gameObject().tearingDown_) {
      obj.transform().RemoveChild(*late);  // its own teardown, further up the stack, finishes it
      late->parent_ = nullptr;
      continue;
    }
    DestroyNow(late->gameObject());
  }
  if (Transform* parent = obj.transform().parent_) {
    parent->RemoveChild(obj.transform());
  } else {
    RemoveRoot(obj);
  }
  if (onObjectDestroyed) {
    onObjectDestroyed(obj.transform());
    onObjectDestroyed(obj);
  }
  obj.transform().MarkDead();
  obj.MarkDead();
  auto it = objects_.find(&obj);
  graveyard_.push_back(std::move(it->second));
  objects_.erase(it);
  --sweepDepth_;
}

void World::ReleaseDestroyed() {
  // Components first: their destructors may still look at their object.
  componentGraveyard_.clear();
  graveyard_.clear();
}

void World::FlushDestroyed() {
  // Destruction callbacks may queue more; loop until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.Get();
      if (!c || c->destroyed_) continue;
      GameObject& go = c->gameObject();
      DestroyComponentNow(*c);
      auto& list = go.components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
      }
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (const Ref<GameObject>& ref : objs)
      if (GameObject* g = ref.Get()) DestroyNow(*g);
  }
  if (tombstones_) {
    size_t w = 0;
    for (size_t r = 0; r < updateList_.size(); ++r) {
      if (Component* c = updateList_[r]) {
        c->updateSlot_ = static_cast<int>(w);
        updateList_[w++] = c;
      }
    }
    updateList_.resize(w);
    for (int m = 0; m < kMoments; ++m) {
      auto& list = moments_[m];
      w = 0;
      for (size_t r = 0; r < list.size(); ++r) {
        if (Component* c = list[r]) {
          c->momentSlots_[m] = static_cast<int>(w);
          list[w++] = c;
        }
      }
      list.resize(w);
    }
    tombstones_ = false;
  }
}

void World::UnloadScene(SceneData& scene) {
  if (scene.unloading || scene.isSurvivorScene) return;
  scene.unloading = true;
  SceneData* gone = &scene;
  // Choose the next active scene first: callbacks of the dying objects may create objects.
  if (active_ == gone) {
    active_ = nullptr;
    for (auto& s : scenes_)
      if (!s->isSurvivorScene && !s->unloading) active_ = s.get();
  }
  // Again while roots remain that are not already being torn down further up the stack.
  for (bool more = true; more;) {
    more = false;
    std::vector<Ref<GameObject>> roots(scene.roots.begin(), scene.roots.end());
    for (const Ref<GameObject>& r : roots)
      if (GameObject* g = r.Get(); g && !g->tearingDown_) {
        DestroyNow(*g);
        more = true;
      }
  }
  if (!scene.roots.empty()) return;  // a teardown further up the stack still removes its roots
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == gone; }), scenes_.end());
}

void World::DestroyAll() {
  for (SceneData* s : LoadedScenes()) UnloadScene(*s);
  std::vector<Ref<GameObject>> roots(survivors_->roots.begin(), survivors_->roots.end());
  for (const Ref<GameObject>& r : roots)
    if (GameObject* g = r.Get()) DestroyNow(*g);
  // Dormant leftovers (a failed load cleans up itself; this is a last resort).
  while (!objects_.empty()) DestroyNow(*objects_.begin()->second);
  FlushDestroyed();
}

// ---- queries ---------------------------------------------------------------------------------

namespace {
bool Visit(GameObject& g, const std::function<bool(GameObject&)>& f) {
  if (!f(g)) return false;
  const auto& kids = g.transform().Children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (!Visit(kids[i]->gameObject(), f)) return false;
  return true;
}
}  // namespace

void World::ForEachObject(const std::function<bool(GameObject&)>& visit) const {
  for (auto& s : scenes_)
    for (size_t i = 0; i < s->roots.size(); ++i)
      if (!Visit(*s->roots[i], visit)) return;
}

GameObject* World::FindObjectByName(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (g.ActiveInHierarchy() && g.Name() == name) { found = &g; return false; }
    return true;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (g.ActiveInHierarchy() && g.Tag() == tag) { found = &g; return false; }
    return true;
  });
  return found;
}

void World::BroadcastFocus(bool hasFocus) {
  for (size_t i = 0, n = updateList_.size(); i < n; ++i)
    if (Component* c = updateList_[i]) Call(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
}

// ---- frame phases ----------------------------------------------------------------------------

void World::RunStart() {
  if (pendingStart_.empty()) return;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    Call(*c, "Start", [&] { c->Start(); });
  }
  // Components disabled before their Start leave the list: waking again puts them back (see
  // WakeComponent), so steady frames with parked pool objects scan nothing here.
  size_t w = 0;
  for (Component* c : pendingStart_)
    if (c && !c->started_ && !c->destroyed_ && c->live_) pendingStart_[w++] = c;
  pendingStart_.resize(w);
}

// Components made live during a pass join the end of the list and wait for the next frame;
// one stopped during it leaves a hole (its slot is cleared), so `c` is only read while listed.
template <int Moment, class F>
void World::RunMoment(const char* name, F&& call) {
  static_assert(Component::kSkipsUpdate == 1 << 0 && Component::kSkipsLateUpdate == 1 << 1 && Component::kSkipsFixedUpdate == 1 << 2,
                "moment m of the world's lists is skip bit m");
  auto& list = moments_[Moment];
  // The components and their transforms lie about the heap: a long pass asks for a component
  // first and for its transform once the component has arrived.
  constexpr size_t kAhead = detail::kPassAhead;
  const size_t n = list.size();
  const size_t aheadEnd = detail::PassAheadEnd(n, 2 * kAhead);
  for (size_t i = 0; i < n; ++i) {
    if (i < aheadEnd) {
      __builtin_prefetch(list[i + 2 * kAhead]);
      if (const Component* next = list[i + kAhead]) __builtin_prefetch(next->transform_);
    }
    Component* c = list[i];
    if (!c || !c->started_) continue;
    Call(*c, name, [&] { call(*c); });
    if (list[i] == c && (c->skips_ & (1u << Moment))) LeaveMoment(*c, Moment);
  }
}

void World::RunUpdate() {
  RunMoment<0>("Update", [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
  RunMoment<1>("LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void World::RunFixedUpdate() {
  RunMoment<2>("FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

}  // namespace engine
