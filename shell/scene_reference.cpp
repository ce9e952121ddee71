#include "shell/scene_reference.h"

#include <filesystem>

#include "engine/core/errors.h"

std::string SceneReference::Name() const {
  // Paths are authored with '/' but a '\' from another tool should not leak into the name.
  std::string path = scenePath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return std::filesystem::path(path).stem().string();
}

SceneReference::operator std::string() const {
  if (scenePath.empty()) throw engine::MissingObjectError("SceneReference: the scene reference is empty");
  return scenePath;
}
