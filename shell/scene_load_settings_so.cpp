#include "shell/scene_load_settings_so.h"

#include <string>

void SceneLoadSettingsSO::OnLoaded() {
  // Every level number maps into these lists, so a hole here would only show up later, as a
  // level that can never load.
  if (gameSceneList.empty())
    throw engine::FieldError("field 'gameSceneList': needs at least one scene (the levels after the tutorials repeat it)");
  for (const auto* list : {&tutorialScenes, &gameSceneList}) {
    const char* name = list == &tutorialScenes ? "tutorialScenes" : "gameSceneList";
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].Name().empty())
        throw engine::FieldError(std::string("field '") + name + "': [" + std::to_string(i) + "]: names no scene");
  }
}
