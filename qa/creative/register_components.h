#pragma once
// The creative-build and debug helpers' component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::CreativeBuild {

/// Registers CreativeToggle, CreativePanel, VantleScreenRecorder, SceneAnalyzerObject and the
/// field-annotation samples (AutoGetExample, LayerExample, MinMaxSliderExample, QarvReadOnlyExample,
/// SeparatorExample, TagExample).
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::CreativeBuild
