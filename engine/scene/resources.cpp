/*
 * Loads JSON assets by name and owns them. LoadAsset answers from loaded_ or failed_ first;
 * otherwise it reads and parses the file, lets the caller's factory make the object, fills it and
 * registers it. Fields that name other assets come back into LoadAsset through AssetResolver, so
 * one load can trigger further ones.
 */
#include "engine/scene/resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

// Assets may name other assets; they may not reference scene objects.
class AssetResolver : public RefResolver {
 public:
  explicit AssetResolver(Resources& r) : r_(r) {}
  Object* ResolveObject(const Json&) override { throw FieldError("a data asset cannot reference scene objects"); }
  Json EncodeObject(const Object*) override { return nullptr; }
  // A named asset that fails to load gives null without throwing, so the asset that refers to it
  // still loads.
  Asset* ResolveAsset(const Json& ref, const std::string& type, const AssetFactory& make) override {
    if (ref.is_null()) return nullptr;
    if (!ref.is_string()) throw FieldError(std::string("expected an asset name, got ") + ref.type_name());
    return r_.LoadAsset(ref.get<std::string>(), type, make);
  }
  Json EncodeAsset(const Asset* a) override { return a ? Json(a->Name()) : Json(); }

 private:
  Resources& r_;
};

// Compares whole path parts: "Materials/Red" and "a..b" pass, while "", "/x" and "a/../b" do not.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::filesystem::path p(name);
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

Resources::Resources(std::filesystem::path dir) : folder_(std::move(dir)) {}
Resources::~Resources() = default;

Resources* Resources::CurrentOrNull() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Assets() : nullptr;
}

// The resources folder wins over its sibling "templates": for assets/resources the second place is
// assets/templates.
std::optional<std::string> Resources::ReadText(const std::string& rel) const {
  if (!SafeName(rel)) return std::nullopt;
  for (const auto& base : {folder_, folder_.parent_path() / "templates"}) {
    std::ifstream in(base / rel, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return std::nullopt;
}

Asset* Resources::Find(const std::string& name) const {
  auto it = loaded_.find(name);
  return it == loaded_.end() ? nullptr : it->second.get();
}

// `asset` must not be null. Replacing a name destroys the previous instance, so pointers to it
// become invalid.
Asset* Resources::Add(const std::string& name, std::unique_ptr<Asset> asset) {
  asset->SetName(name);
  Asset* raw = asset.get();
  loaded_[name] = std::move(asset);
  failed_.erase(name);
  return raw;
}

void Resources::ReportWrongType(const std::string& name) { Log::Error("Asset '" + name + "' is not of the requested type"); }

// The first request's factory fixes the type; later requests get that instance whatever type they
// ask for, and Load does the cast. A failure is remembered too, so repeated calls return null
// without new log lines until Add supplies the name.
Asset* Resources::LoadAsset(const std::string& name, const std::string& /*typeName*/, const AssetFactory& make) {
  if (Asset* a = Find(name)) return a;
  if (failed_.count(name)) return nullptr;
  auto fail = [&](const std::string& why) -> Asset* {
    failed_[name] = true;
    Log::Error(why);
    return nullptr;
  };
  if (!SafeName(name)) return fail("Asset name '" + name + "' is not a plain resource name");
  auto text = ReadText(name + ".json");
  if (!text) return fail("Asset '" + name + "' not found in " + folder_.string());
  std::string label = name + ".json";
  // Exceptions are off: bad input gives a discarded value.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) return fail(label + ": not valid JSON");
  std::unique_ptr<Asset> asset = make();
  // Named before reading, so Fields and OnLoaded can use Name().
  asset->SetName(name);
  // Keep a half-read asset out of the table: register only after a clean read.
  try {
    // A template keeps its JSON unread; HierarchyBuilder interprets it at each placement.
    if (auto* t = dynamic_cast<Template*>(asset.get())) {
      if (!j.is_object()) throw FieldError("a template's root must be an object");
      t->SetRoot(std::move(j));
    } else {
      if (!j.is_object()) throw FieldError(std::string("a data asset must be an object, got ") + j.type_name());
      AssetResolver resolver(*this);
      FieldArchive a(FieldArchive::Mode::Read, j, &resolver, label);
      asset->Fields(a);
    }
    // Inside the try, so a throw here also counts as a failed load.
    asset->OnLoaded();
  } catch (const std::exception& e) {
    return fail(label + ": " + e.what());
  }
  Asset* raw = asset.get();
  loaded_[name] = std::move(asset);
  return raw;
}

}  // namespace engine
