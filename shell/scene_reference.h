#pragma once
// A scene named by its asset path ("scenes/GameScene1.json"); scenes load by the file's stem.

#include <string>

#include "engine/core/field_archive.h"

struct SceneReference {
  /// The scene's asset path: folders, file name and extension.
  std::string scenePath;

  /// The path itself.
  const std::string& ScenePath() const { return scenePath; }
  /// Replaces the path.
  void SetScenePath(std::string value) { scenePath = std::move(value); }
  /// File name without folders and extension ("GameScene1"); "" for an empty reference.
  std::string Name() const;
  /// The path; an empty reference throws engine::MissingObjectError.
  operator std::string() const;

  /// Serialization hooks; nothing to do before saving or after loading.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}

  void Fields(engine::FieldArchive& a) { a("scenePath", scenePath); }
};
