/*
 * Puts a randomly chosen entry of the shared text list into the label whenever the component is
 * enabled.
 */
#include "framework/ui/condition_text.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/utilities/random_extensions.h"

void ConditionTextInitializer::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("text", text);
  a("conditionTextListData", conditionTextListData);
}

void ConditionTextInitializer::OnEnable() {
  // The empty list is caught here so that the random pick below always has at least one entry to
  // choose from.
  if (!text || !conditionTextListData || conditionTextListData->conditionTextList.empty()) {
    engine::Log::Warning("ConditionTextInitializer on '" + gameObject().Name() + "': no text label or no texts to choose from");
    return;
  }
  text->SetText(Qarv::Vantle::Utilities::RandomExtensions::GetRandomFromList(conditionTextListData->conditionTextList));
}
