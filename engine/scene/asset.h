#pragma once
// Data assets: records with authored fields, loaded by name from assets/resources/.

#include <string>

#include "engine/core/field_archive.h"
#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  ~Asset() override = default;
  /// The name it was loaded by ("GameSettings", "Materials/Red"), or "" for one made in code.
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  /// Authored fields; overrides call the base class first.
  virtual void Fields(FieldArchive&) {}
  /// Called once after the fields are read (derive runtime data here).
  virtual void OnLoaded() {}

 private:
  std::string name_;
};

}  // namespace engine
