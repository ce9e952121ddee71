#pragma once
// The publisher's remote settings as authored for this build: key → text.

#include <map>
#include <string>

#include "engine/core/field_archive.h"
#include "engine/scene/asset.h"

namespace OlvantaSDK {

/// Remote values by key. Authored as a JSON object whose values are texts, numbers or booleans;
/// each is kept as text ("true", "12", "0.5").
struct RemoteValues {
  std::map<std::string, std::string> values;
};

class RemoteSettingsSO : public engine::Asset {
 public:
  /// Name of the asset in the resources folder.
  static constexpr const char* ASSET_NAME = "OlvantaRemoteSettings";
  RemoteValues settings;

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("settings", settings);
  }
};

namespace detail {
/// Reads a JSON object of scalars into `out` (texts as they are, other scalars in JSON form);
/// throws engine::FieldError for anything else, leaving `out` unchanged.
void ReadRemoteValues(const engine::Json& j, RemoteValues& out);
}  // namespace detail

}  // namespace OlvantaSDK

template <>
struct engine::FieldCodec<OlvantaSDK::RemoteValues> {
  static void Read(const engine::Json& j, OlvantaSDK::RemoteValues& v, engine::FieldArchive&) {
    OlvantaSDK::detail::ReadRemoteValues(j, v);
  }
  static engine::Json Write(const OlvantaSDK::RemoteValues& v, engine::FieldArchive&) {
    engine::Json out = engine::Json::object();
    for (const auto& [key, value] : v.values) out[key] = value;
    return out;
  }
};
