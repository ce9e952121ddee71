#pragma once
// What the SDK harnesses share: an engine whose data folder holds the SDK's files, emptied
// between inputs (a file the SDK cannot read is moved aside, and those must not pile up).

#include <filesystem>
#include <string_view>

#include "fuzz/harness_support.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/request_queue_system.h"

namespace fuzzing {

struct SdkWorld {
  Scratch scratch;
  std::unique_ptr<engine::Engine> eng;
  SdkWorld() {
    MakeAssets(scratch);
    eng = MakeEngine(scratch);
  }
  /// Writes `text` as the data-folder file `name`.
  void Put(const std::string& name, std::string_view text) { scratch.Write("data/" + name, text); }
  /// Forgets what the SDK kept and empties the data folder.
  void Clear() {
    WexoSDK::RequestQueueSystem::Reset();
    WexoSDK::RemoteConfigs::Reset();
    for (const auto& e : std::filesystem::directory_iterator(scratch.Path() / "data")) std::filesystem::remove_all(e.path());
  }
};

}  // namespace fuzzing
