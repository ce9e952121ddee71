/*
 * Turns object JSON into dormant GameObjects and live hierarchies back into JSON. Building has two
 * phases: Create walks the entries, makes objects and components and records their ids, while
 * component fields wait in pending_ until Finish reads them, when forward references can resolve.
 * Pending entries point into the source JSON, so it must stay alive and unmoved until Finish is
 * done. If either phase throws, the caller runs Abort to destroy the partial result. Writing
 * numbers the whole tree before the first field is encoded, for the same reason.
 */
#include "engine/scene/detail/hierarchy.h"

#include "engine/core/component_registry.h"
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/stop_signal.h"
#include "engine/scene/asset.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

namespace engine::detail {

namespace {
// A missing key yields `def`, and callers pass the current value, so an entry changes just the
// parts it names: placing a template with only "position" keeps the template's scale.
Vec2 ReadVec2(const Json& o, const char* key, Vec2 def, FieldArchive& a) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  Vec2 v;
  FieldCodec<Vec2>::Read(*it, v, a);
  return v;
}
Vec3 ReadVec3(const Json& o, const char* key, Vec3 def, FieldArchive& a) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  Vec3 v;
  FieldCodec<Vec3>::Read(*it, v, a);
  return v;
}
// Counts enclosing placements: an entry inside 16 of them may still exist, but one that places a
// further template is rejected.
constexpr int kMaxTemplateDepth = 16;
constexpr int64_t kMaxLayer = 31;
// How many objects are built between looks at the quit signal.
constexpr size_t kStopPollInterval = 256;
}  // namespace

HierarchyBuilder::HierarchyBuilder(World& world, ComponentRegistry& registry, Resources* resources, std::string fileLabel)
    : world_(world), registry_(registry), resources_(resources), file_(std::move(fileLabel)) {
  // Scope 0 holds the ids of the file itself; Build starts there, and each template placement
  // appends a further scope.
  scopes_.emplace_back();
}

HierarchyBuilder::~HierarchyBuilder() = default;

GameObject* HierarchyBuilder::Create(const Json& object, Transform* parent) { return Build(object, parent); }

// Runs once per layer of a template chain on the same object, so absent keys must leave earlier
// values alone. Errors leave here as FieldError prefixed with `ctx`, JSON library exceptions
// included.
void HierarchyBuilder::ApplyObjectData(GameObject& go, const Json& o, const std::string& ctx) {
  FieldArchive a(o, this, ctx);
  try {
    if (auto it = o.find("name"); it != o.end()) {
      if (!it->is_string()) ThrowType("a text", *it);
      go.SetName(it->get<std::string>());
    }
    if (auto it = o.find("active"); it != o.end()) {
      if (!it->is_boolean()) throw FieldError("field 'active': expected a boolean");
      go.activeSelf_ = it->get<bool>();
    }
    if (auto it = o.find("layer"); it != o.end()) {
      // The inner catch adds the field name; the outer one then puts the file and object in front.
      try {
        go.SetLayer(static_cast<int>(ReadInteger(*it, 0, kMaxLayer)));
      } catch (const FieldError& e) {
        throw FieldError(std::string("field 'layer': ") + e.what());
      }
    }
    if (auto it = o.find("tag"); it != o.end()) {
      if (!it->is_string()) throw FieldError("field 'tag': expected a text");
      go.SetTag(it->get<std::string>());
    }
    if (auto it = o.find("transform"); it != o.end()) {
      if (!it->is_object()) throw FieldError("field 'transform': expected an object");
      Transform& t = go.transform();
      t.SetLocalPosition(ReadVec3(*it, "position", t.LocalPosition(), a));
      if (auto r = it->find("rotation"); r != it->end()) {
        Quat q;
        FieldCodec<Quat>::Read(*r, q, a);
        t.SetLocalRotation(q);
      }
      t.SetLocalScale(ReadVec3(*it, "scale", t.LocalScale(), a));
    }
    if (auto it = o.find("rect"); it != o.end()) {
      // May be null: Build tells CreateDormant about "rect" from the innermost entry alone, so a
      // placing entry cannot bring a rect to a template root that lacks one.
      RectTransform* r = go.rectTransform();
      if (!it->is_object() || !r) throw FieldError("field 'rect': expected an object");
      r->SetAnchorMin(ReadVec2(*it, "anchorMin", r->AnchorMin(), a));
      r->SetAnchorMax(ReadVec2(*it, "anchorMax", r->AnchorMax(), a));
      r->SetPivot(ReadVec2(*it, "pivot", r->Pivot(), a));
      r->SetAnchoredPosition(ReadVec2(*it, "anchoredPosition", r->AnchoredPosition(), a));
      r->SetSizeDelta(ReadVec2(*it, "sizeDelta", r->SizeDelta(), a));
    }
  } catch (const FieldError& e) {
    throw FieldError(ctx + ": " + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(ctx + ": " + e.what());
  }
}

namespace {
// Must accept non-objects, since Build makes its error context before it checks the entry's type.
std::string Label(const Json& o) {
  if (o.is_object())
    if (auto n = o.find("name"); n != o.end() && n->is_string()) return n->get<std::string>();
  return "?";
}
}  // namespace

// Depth-first with an explicit stack, children pushed in reverse: the same pre-order a recursive
// walk gives, but a deep file cannot exhaust the machine stack and no subtree is ever copied.
GameObject* HierarchyBuilder::Build(const Json& top, Transform* topParent) {
  // The scope is an index, not a reference, because scopes_ may reallocate while entries wait on
  // the stack.
  struct Work {
    const Json* json;
    Transform* parent;
    size_t scope;
    int depth;
    int templates;  // how many template placements enclose this entry
  };
  // Depth starts at the parent's own: 0 without a parent, 1 under a top-level object.
  std::vector<Work> stack{{&top, topParent, 0, ParentDepth(topParent), 0}};
  GameObject* first = nullptr;
  // One template placement: the entries from the outer one (in this file) to the innermost root.
  struct Layer {
    const Json* json;
    size_t scope;
    std::string ctx;
    int templates;
  };
  std::vector<Layer> layers;
  while (!stack.empty()) {
    Work w = stack.back();
    stack.pop_back();
    // built_ is a member, so the count runs on across Create calls and many small roots still
    // reach the poll.
    if (++built_ % kStopPollInterval == 0 && StopSignal::Raised())
      throw FieldError(file_ + ": loading stopped by a quit signal");
    // Depths 0 to 255 pass. The check comes before the object is made.
    if (w.depth >= kMaxDepth)
      throw FieldError(file_ + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels (at object '" +
                       Label(*w.json) + "')");

    // Follow the chain of templates (an entry placing a template whose root places another).
    layers.clear();
    const Json* o = w.json;
    size_t scope = w.scope;
    while (true) {
      std::string ctx = file_ + ": object '" + Label(*o) + "'";
      if (!o->is_object()) throw FieldError(file_ + ": an object entry is " + std::string(o->type_name()) + ", expected an object");
      // Placements around `o`: 0 for a plain top entry, 1 for the root of the template it places.
      // That root's children inherit the 1 through their Work entry, so nesting adds up across
      // parent and child.
      const int templates = w.templates + static_cast<int>(layers.size());
      layers.push_back({o, scope, ctx, templates});
      auto t = o->find("template");
      if (t == o->end()) break;
      // A template placed in this file: built in its own id scope, then overridden by this entry.
      if (!t->is_string()) throw FieldError(ctx + ": field 'template': expected a text");
      // Counted through children too: a template whose child places it again ends here.
      if (templates >= kMaxTemplateDepth)
        throw FieldError(ctx + ": templates nest too deep (a template that contains itself?)");
      Template* tmpl = resources_ ? Resources::Load<Template>(t->get<std::string>()) : nullptr;
      if (!tmpl) throw FieldError(ctx + ": unknown template '" + t->get<std::string>() + "'");
      // Templates stay loaded for the run, so pending fields may point into their JSON.
      o = &tmpl->Root();
      // A fresh id map per placement lets the same template appear twice without its ids
      // colliding. The placing entry keeps its outer scope, so one object can be known by
      // different ids in both.
      scopes_.emplace_back();
      scope = scopes_.size() - 1;
    }

    const Json& innermost = *layers.back().json;
    GameObject* go = world_.CreateDormant(Label(innermost), innermost.contains("rect"));
    // Linked before ApplyEntry can throw: roots_ lists just the top object, so Abort depends on
    // this link to reach the descendants.
    if (w.parent) {
      go->transform().parent_ = w.parent;
      w.parent->AddChild(go->transform());
    }
    if (!first) {
      first = go;
      // Known to Abort() at once: a later entry of this object's subtree may still fail.
      roots_.push_back(go);
    }
    // Innermost first, so that each placing entry overrides what it places.
    for (auto l = layers.rbegin(); l != layers.rend(); ++l) ApplyEntry(*go, *l->json, l->scope, l->ctx);
    // Children: the innermost root's first, then each placing entry's, in file order.
    size_t mark = stack.size();
    // Children keep the scope and template count of the layer that lists them, so their references
    // resolve against the ids of their own file.
    for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
      auto kids = l->json->find("children");
      if (kids == l->json->end()) continue;
      if (!kids->is_array()) throw FieldError(l->ctx + ": field 'children': expected an array");
      for (const Json& k : *kids) stack.push_back({&k, &go->transform(), l->scope, w.depth + 1, l->templates});
    }
    // Reverses just the newly pushed part. With a, b from the template and c from the placing
    // entry, the stack ends c, b, a; a is popped first and its descendants are built before b.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  return first;
}

// Stops counting at kMaxDepth, which is already enough for Build to reject the entry.
int HierarchyBuilder::ParentDepth(const Transform* parent) {
  int d = 0;
  for (const Transform* t = parent; t && d < kMaxDepth; t = t->Parent()) ++d;
  return d;
}

// With several layers, components add up: a placing entry appends its own to those of the template
// and does not replace them.
void HierarchyBuilder::ApplyEntry(GameObject& go, const Json& o, size_t scope, const std::string& ctx) {
  if (auto id = o.find("id"); id != o.end()) {
    if (!id->is_number_integer()) throw FieldError(ctx + ": field 'id': expected an integer");
    // A repeated id within one scope replaces the earlier target.
    scopes_[scope][id->get<int64_t>()] = &go;
  }
  ApplyObjectData(go, o, ctx);
  auto comps = o.find("components");
  if (comps == o.end()) return;
  if (!comps->is_array()) throw FieldError(ctx + ": field 'components': expected an array");
  for (const Json& cj : *comps) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      throw FieldError(ctx + ": a component entry needs a \"type\" text");
    std::string type = cj["type"].get<std::string>();
    auto comp = registry_.Create(type);
    if (!comp) throw FieldError(ctx + ": unknown component type '" + type + "'");
    if (auto en = cj.find("enabled"); en != cj.end()) {
      if (!en->is_boolean()) throw FieldError(ctx + " component '" + type + "': field 'enabled': expected a boolean");
      comp->enabled_ = en->get<bool>();
    }
    // Kept because `comp` is moved into the object below. From then on the object owns the
    // component, so a later throw leaves nothing to free here.
    Component* raw = comp.get();
    comp->AttachTo(go);
    go.components_.push_back(std::move(comp));
    if (auto id = cj.find("id"); id != cj.end()) {
      if (!id->is_number_integer()) throw FieldError(ctx + " component '" + type + "': field 'id': expected an integer");
      scopes_[scope][id->get<int64_t>()] = raw;
    }
    // Fields are not read yet, since they may refer to objects further down the file. The scope is
    // stored because currentScope_ is set only in Finish.
    pending_.push_back({raw, &cj, scope, ctx + " component '" + type + "'"});
  }
}

// Call once, after the last Create: pending_ is not emptied, so a second call would read the
// fields again. currentScope_ follows the component being read, which is how ResolveObject knows
// whose ids apply.
void HierarchyBuilder::Finish() {
  for (auto& p : pending_) {
    currentScope_ = p.scope;
    FieldArchive a(*p.json, this, p.context);
    try {
      p.component->Fields(a);
    } catch (const FieldError& e) {
      throw FieldError(p.context + ": " + e.what());
    } catch (const std::exception& e) {
      throw FieldError(p.context + ": " + e.what());
    }
  }
  currentScope_ = 0;
}

// pending_ is dropped too, since its component pointers dangle once the roots are gone.
void HierarchyBuilder::Abort() {
  for (GameObject* g : roots_) world_.DestroyImmediate(*g);
  roots_.clear();
  pending_.clear();
}

// Accepts null, {"ref": id} looked up in the current scope, or {"ext": n} as an index into
// `externals`, which must be filled before Finish. An unknown id or index throws.
Object* HierarchyBuilder::ResolveObject(const Json& ref) {
  if (ref.is_null()) return nullptr;
  if (ref.is_object()) {
    if (auto r = ref.find("ref"); r != ref.end() && r->is_number_integer()) {
      auto& scope = scopes_[currentScope_];
      auto it = scope.find(r->get<int64_t>());
      if (it == scope.end()) throw FieldError("reference to id " + std::to_string(r->get<int64_t>()) + " that this file does not define");
      return it->second;
    }
    if (auto e = ref.find("ext"); e != ref.end() && e->is_number_integer()) {
      auto i = e->get<int64_t>();
      if (i < 0 || static_cast<size_t>(i) >= externals.size()) throw FieldError("bad outside reference");
      Object* o = externals[static_cast<size_t>(i)];
      // An outside object destroyed in the meantime reads as null, not as an error.
      return o && o->IsAlive() ? o : nullptr;
    }
  }
  throw FieldError(std::string("expected a reference {\"ref\": id} or null, got ") + ref.type_name());
}

// The builder only reads, so encoding yields null here and in EncodeAsset.
Json HierarchyBuilder::EncodeObject(const Object*) { return nullptr; }

// A string goes through the resource table, where a failed load gives null. An "ext" reference to
// something other than an Asset also becomes null.
Asset* HierarchyBuilder::ResolveAsset(const Json& ref, const std::string& typeName, const AssetFactory& make) {
  if (ref.is_null()) return nullptr;
  if (ref.is_string()) return resources_ ? resources_->LoadAsset(ref.get<std::string>(), typeName, make) : nullptr;
  if (ref.is_object() && ref.contains("ext")) return dynamic_cast<Asset*>(ResolveObject(ref));
  throw FieldError(std::string("expected an asset name, got ") + ref.type_name());
}

Json HierarchyBuilder::EncodeAsset(const Asset*) { return nullptr; }

// ---- writer ----------------------------------------------------------------------------------

HierarchyWriter::HierarchyWriter(const GameObject& root) : root_(root) {}

// Pre-order numbering: a root with two components takes 1, 2 and 3, its first child 4. The
// transform shares its object's id because it is written inside that object's entry.
void HierarchyWriter::Number(const GameObject& go) {
  ids_[&go] = next_++;
  ids_[&go.transform()] = ids_[&go];
  for (auto& c : go.Components()) ids_[c.get()] = next_++;
  for (Transform* t : go.transform().Children()) Number(t->gameObject());
}

Json HierarchyWriter::Write() {
  Number(root_);
  return WriteObject(root_);
}

Json HierarchyWriter::WriteObject(const GameObject& go) {
  Json o = Json::object();
  o["id"] = ids_[&go];
  o["name"] = go.Name();
  o["active"] = go.ActiveSelf();
  o["layer"] = go.Layer();
  o["tag"] = go.Tag();
  const Transform& t = go.transform();
  Quat q = t.LocalRotation();
  Vec3 p = t.LocalPosition(), s = t.LocalScale();
  o["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
  if (const RectTransform* r = go.rectTransform()) {
    auto v2 = [](Vec2 v) { return Json::array({v.x, v.y}); };
    o["rect"] = {{"anchorMin", v2(r->AnchorMin())}, {"anchorMax", v2(r->AnchorMax())}, {"pivot", v2(r->Pivot())},
                 {"anchoredPosition", v2(r->AnchoredPosition())}, {"sizeDelta", v2(r->SizeDelta())}};
  }
  Json comps = Json::array();
  for (auto& c : go.Components()) {
    if (!c->IsAlive()) continue;
    // The builder creates components by type name, so one without a name could not be rebuilt.
    if (c->TypeName().empty()) {
      Log::Error("Copy of '" + go.Name() + "' leaves out a component of an unregistered type");
      continue;
    }
    Json cj = Json::object();
    FieldArchive a(FieldArchive::Mode::Write, cj, this, go.Name());
    c->Fields(a);
    // Set after Fields, so these three keys win over authored fields of the same name.
    cj["type"] = c->TypeName();
    cj["id"] = ids_[c.get()];
    cj["enabled"] = c->Enabled();
    comps.push_back(std::move(cj));
  }
  o["components"] = std::move(comps);
  Json kids = Json::array();
  for (Transform* k : t.Children()) kids.push_back(WriteObject(k->gameObject()));
  o["children"] = std::move(kids);
  return o;
}

// Targets in the numbered tree become {"ref": id}; others are appended to `externals` and become
// {"ext": n}, the first being 0. A builder reading the result needs the same pointers in the same
// order.
Json HierarchyWriter::EncodeObject(const Object* obj) {
  if (!obj) return nullptr;
  auto it = ids_.find(obj);
  if (it != ids_.end()) return {{"ref", it->second}};
  externals.push_back(const_cast<Object*>(obj));
  return {{"ext", externals.size() - 1}};
}

// Assets go by pointer rather than name, so one made in code without a name survives a copy.
Json HierarchyWriter::EncodeAsset(const Asset* asset) {
  if (!asset) return nullptr;
  externals.push_back(const_cast<Asset*>(asset));
  return {{"ext", externals.size() - 1}};
}

}  // namespace engine::detail
