#pragma once
// Building object hierarchies from their JSON form and writing live hierarchies back to it.
// One mechanism serves scene files, templates and copies of live objects.
// Internal: no compatibility promise.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/world.h"

namespace engine {
class ComponentRegistry;
class Resources;
}

namespace engine::detail {

class HierarchyBuilder : public RefResolver {
 public:
  /// Objects may nest this many levels deep (a file's top-level objects are level 0).
  static constexpr int kMaxDepth = 256;

  HierarchyBuilder(World& world, ComponentRegistry& registry, Resources* resources, std::string fileLabel);
  ~HierarchyBuilder() override;

  /// Creates the (dormant) objects and components of one object JSON; fields are read by Finish().
  /// Throws FieldError naming the file, the object and the field; nesting deeper than kMaxDepth
  /// (counting `parent`'s own depth) and a raised quit signal are errors too.
  GameObject* Create(const Json& object, Transform* parent);
  /// Reads every component's fields (references resolve now that all objects exist).
  void Finish();
  /// Destroys everything created so far (nothing of it has run).
  void Abort();
  /// Objects and assets outside the built JSON that {"ext": n} references name (copies).
  std::vector<Object*> externals;

  Object* ResolveObject(const Json& ref) override;
  Json EncodeObject(const Object* obj) override;
  Asset* ResolveAsset(const Json& ref, const std::string& typeName, const AssetFactory& make) override;
  Json EncodeAsset(const Asset* asset) override;

 private:
  struct Pending {
    Component* component;
    const Json* json;
    size_t scope;
    std::string context;
  };
  GameObject* Build(const Json& object, Transform* parent);
  /// The id, object data and components of one entry (a template placement applies several).
  void ApplyEntry(GameObject& go, const Json& object, size_t scope, const std::string& ctx);
  void ApplyObjectData(GameObject& go, const Json& object, const std::string& ctx);
  static int ParentDepth(const Transform* parent);
  World& world_;
  ComponentRegistry& registry_;
  Resources* resources_;
  std::string file_;
  std::vector<std::unordered_map<int64_t, Object*>> scopes_;
  size_t currentScope_ = 0;
  std::vector<Pending> pending_;
  std::vector<GameObject*> roots_;
  size_t built_ = 0;
};

/// Writes a live hierarchy as object JSON; references outside it go to `externals` as {"ext": n}.
class HierarchyWriter : public RefResolver {
 public:
  explicit HierarchyWriter(const GameObject& root);
  Json Write();
  std::vector<Object*> externals;

  Object* ResolveObject(const Json&) override { return nullptr; }
  Json EncodeObject(const Object* obj) override;
  Asset* ResolveAsset(const Json&, const std::string&, const AssetFactory&) override { return nullptr; }
  Json EncodeAsset(const Asset* asset) override;

 private:
  Json WriteObject(const GameObject& go);
  void Number(const GameObject& go);
  const GameObject& root_;
  std::unordered_map<const Object*, int64_t> ids_;
  int64_t next_ = 1;
};

}  // namespace engine::detail
