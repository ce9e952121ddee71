/*
 * Binds the widget classes to the string names the registry knows them by, so a name changed here
 * no longer matches scene files that use the old one.
 */
#include "framework/ui/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/ui/loading_sphere_animation.h"
#include "framework/ui/loading_square_animation.h"
#include "framework/ui/play_current_level_button.h"
#include "framework/ui/tap_feedback.h"
#include "framework/ui/tap_feedback_controller.h"

namespace Qarv::Vantle::UI {

void RegisterWidgetComponents(engine::ComponentRegistry& registry) {
  registry.Add<TapFeedback::TapFeedbackController>("TapFeedbackController");
  registry.Add<TapFeedback::TapFeedback>("TapFeedback");
  registry.Add<LoadingSphereAnimation>("LoadingSphereAnimation");
  // The leading :: looks this class up in the global namespace, not in Qarv::Vantle::UI.
  registry.Add<::LoadingSquareAnimation>("LoadingSquareAnimation");
  registry.Add<PlayCurrentLevelButton>("PlayCurrentLevelButton");
}

}  // namespace Qarv::Vantle::UI
