#pragma once
// Data assets and templates by name from the resources folder; one instance per name per run.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/asset.h"

namespace engine {

class Template;

class Resources {
 public:
  explicit Resources(std::filesystem::path resourcesDir);
  ~Resources();

  /// The asset `name` (file "<name>.json" under the resources folder) read as a T. The same
  /// instance for the same name during the run. Missing, broken or of another type: logs an
  /// error (once per name) and returns nullptr.
  template <class T>
  static T* Load(const std::string& name) {
    Resources* r = CurrentOrNull();
    if (!r) return nullptr;
    Asset* a = r->LoadAsset(name, typeid(T).name(), [] { return std::unique_ptr<Asset>(std::make_unique<T>()); });
    T* t = dynamic_cast<T*>(a);
    if (a && !t) r->ReportWrongType(name);
    return t;
  }
  /// Untyped form used by field references.
  Asset* LoadAsset(const std::string& name, const std::string& typeName, const AssetFactory& make);
  /// Adds an asset made in code under a name (tests, synthesized assets); replaces a same-named one.
  Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
  /// The asset of this name if it is loaded, else nullptr (does not load).
  Asset* Find(const std::string& name) const;

  const std::filesystem::path& Folder() const { return folder_; }
  /// Reads a whole text file under the resources folder; nullopt when absent.
  std::optional<std::string> ReadText(const std::string& relativePath) const;

  static Resources* CurrentOrNull();

 private:
  void ReportWrongType(const std::string& name);
  std::filesystem::path folder_;
  std::unordered_map<std::string, std::unique_ptr<Asset>> loaded_;
  std::unordered_map<std::string, bool> failed_;
};

}  // namespace engine
