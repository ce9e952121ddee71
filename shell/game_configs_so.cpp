/*
 * Loads the product identity asset by name and copies its text and build number fields.
 */
#include "shell/game_configs_so.h"

#include "engine/scene/resources.h"

namespace Qarv::Vantle {

// The base is default-constructed, so no Asset state comes from `other`. A field added to the
// class must be added here too, or copies keep its default.
GameConfigsSO::GameConfigsSO(const GameConfigsSO& other) : engine::Asset() {
  iosBuildNo = other.iosBuildNo;
  drdBuildNo = other.drdBuildNo;
  bundleID = other.bundleID;
  olvantaGameID = other.olvantaGameID;
  socialAppID = other.socialAppID;
  companyName = other.companyName;
  teamID = other.teamID;
  productName = other.productName;
  version = other.version;
}

GameConfigsSO* GameConfigsSO::GetGameConfigsSO() { return engine::Resources::Load<GameConfigsSO>(CONFIGSFILEPATH); }

}  // namespace Qarv::Vantle
