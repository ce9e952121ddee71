// The preferences file: the input is the database file as found at start, opened, read under
// the game's keys in every type, written once and closed. A damaged file is set aside by the
// store; the scratch folder is emptied between inputs.

#include <filesystem>

#include "engine/storage/preferences_store.h"
#include "fuzz/harness_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::Scratch scratch;
  const std::filesystem::path file = scratch.Path() / "prefs.db";
  scratch.Write("prefs.db", fuzzing::Text(data, size));
  {
    engine::PreferencesStore store(file, [](std::string_view) {});
    for (const char* key : {"CurrentLevel", "ReachedLevel", "SoundState", "WEXO_ORDER", "User_Journey-Latest_Report", ""}) {
      (void)store.HasKey(key);
      (void)store.GetInt(key, -1);
      (void)store.GetFloat(key, -1);
      (void)store.GetString(key, "");
    }
    store.SetInt("CurrentLevel", 2);
  }
  for (const auto& e : std::filesystem::directory_iterator(scratch.Path())) std::filesystem::remove_all(e.path());
  return 0;
}
