/*
 * Archives the base component's fields first, then the camera reference.
 */
#include "qa/debug_console/debug_console_controller.h"

void DebugConsoleController::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("virtualCam", virtualCam);
}
