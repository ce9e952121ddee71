/*
 * Binds each creative-build component type to the string that scene data uses for it. Install
 * calls this while the engine is being set up.
 */
#include "qa/creative/register_components.h"

#include "engine/core/component_registry.h"
#include "qa/creative/creative_panel.h"
#include "qa/creative/creative_toggle.h"
#include "qa/creative/annotation_examples.h"
#include "qa/creative/scene_analyzer_object.h"
#include "qa/creative/vantle_screen_recorder.h"

namespace Qarv::Vantle::CreativeBuild {

void RegisterComponents(engine::ComponentRegistry& registry) {
  // The string, not the C++ class name, is what authored data refers to: a class can be renamed
  // freely, but changing its string breaks the scenes that use it.
  registry.Add<DebugSystems::CreativeToggle>("CreativeToggle");
  registry.Add<CreativePanel>("CreativePanel");
  registry.Add<System::VantleScreenRecorder::VantleScreenRecorder>("VantleScreenRecorder");
  registry.Add<SceneAnalyzerObject>("SceneAnalyzerObject");
  registry.Add<AutoGetExample>("AutoGetExample");
  registry.Add<LayerExample>("LayerExample");
  registry.Add<MinMaxSliderExample>("MinMaxSliderExample");
  registry.Add<QarvReadOnlyExample>("QarvReadOnlyExample");
  registry.Add<SeparatorExample>("SeparatorExample");
  registry.Add<TagExample>("TagExample");
}

}  // namespace Qarv::Vantle::CreativeBuild
