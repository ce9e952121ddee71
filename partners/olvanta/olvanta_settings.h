#pragma once
// The publisher SDK's settings asset as authored for this build. Nothing in this game reads it;
// it is kept so that the authored asset loads.

#include <string>

#include "engine/core/field_archive.h"
#include "engine/scene/asset.h"

/// The data asset "OlvantaSettings". GameSecret is a credential: it is read from the asset but
/// never written out (copies, dumps and tools see it empty) and never logged.
class OlvantaSettings : public engine::Asset {
 public:
  /// Name of the asset in the resources folder.
  static constexpr const char* ASSET_NAME = "OlvantaSettings";
  std::string GameID;
  std::string GameSecret;

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("GameID", GameID);
    if (a.Reading()) a("GameSecret", GameSecret);
  }
};
