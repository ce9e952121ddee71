/*
 * Shows and hides a panel through its canvas, which Initialize looks up together with the UI
 * manager.
 */
#include "shell/ui/ui_panel.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "shell/ui/ui_manager.h"

bool UIPanel::IsCanvasEnable() const { return canvas && canvas->Enabled(); }

void UIPanel::SetCanvasEnable(bool value) {
  if (!canvas) {
    engine::Log::Error("UIPanel '" + gameObject().Name() + "': no canvas to " + (value ? "show" : "hide"));
    return;
  }
  canvas->SetEnabled(value);
}

void UIPanel::Initialize() {
  UIManager = Qarv::Vantle::UI::UIManager::Instance();
  // Overwrites the authored reference, so a canvas assigned from another object does not survive
  // initialisation.
  canvas = gameObject().GetComponent<engine::Canvas>();
}

void UIPanel::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("canvas", canvas);
}
