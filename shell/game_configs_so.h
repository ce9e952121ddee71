#pragma once
// The product's identity: company, team, name, bundle, version, publisher and social ids.

#include <cstdint>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/asset.h"

namespace Qarv::Vantle {

class GameConfigsSO : public engine::Asset {
 public:
  /// Name of the asset in the resources folder.
  static constexpr const char* CONFIGSFILEPATH = "GameConfigs";

  std::string companyName = "Qarv Vantle";
  std::string teamID = "QV7D2K9X3M";
  std::string productName;
  std::string bundleID;
  std::string version;
  std::string olvantaGameID;
  std::string olvantaGameSecret;
  std::string socialAppID;
  int32_t iosBuildNo = 0;
  int32_t drdBuildNo = 1;
  /// The product icon (a texture asset by name); nullptr for none.
  engine::Texture* icon = nullptr;

  GameConfigsSO() = default;
  /// Defaults, then every field of `other` except olvantaGameSecret and icon.
  GameConfigsSO(const GameConfigsSO& other);
  GameConfigsSO& operator=(const GameConfigsSO&) = delete;

  /// The "GameConfigs" asset, or nullptr when it is missing (the engine logs that once).
  static GameConfigsSO* GetGameConfigsSO();

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("companyName", companyName);
    a("teamID", teamID);
    a("productName", productName);
    a("bundleID", bundleID);
    a("version", version);
    a("olvantaGameID", olvantaGameID);
    a("olvantaGameSecret", olvantaGameSecret);
    a("socialAppID", socialAppID);
    a("iosBuildNo", iosBuildNo);
    a("drdBuildNo", drdBuildNo);
    a("icon", icon);
  }
};

}  // namespace Qarv::Vantle
