/*
 * Each Fields method passes its component's members to the archive one by one, pairing a string
 * key with the member and, in most calls, an annotation object. The annotation only describes the
 * field to tools; the value goes through the archive the same way without one.
 */
#include "qa/creative/annotation_examples.h"

#include "qa/creative/field_annotations.h"

void AutoGetExample::Fields(engine::FieldArchive& a) {
  a("meshRenderer", meshRenderer, AutoGetAttribute{});
  a("rb", rb, AutoGetAttribute{});
  a("meshFilter", meshFilter, AutoGetAttribute{});
}

void LayerExample::Fields(engine::FieldArchive& a) {
  a("layer", layer, LayerAttribute{});
  a("layers", layers, LayerAttribute{});
}

void MinMaxSliderExample::Fields(engine::FieldArchive& a) {
  // The bounds 1 and 10 equal the default pair, so an untouched field spans the whole slider.
  a("intExample", intExample, MinMaxSliderAttribute{1, 10});
  a("floatExample", floatExample, MinMaxSliderAttribute{1, 10});
}

void QarvReadOnlyExample::Fields(engine::FieldArchive& a) {
  a("readOnlyText", readOnlyText, QarvReadOnlyAttribute{});
  a("readOnlyInt", readOnlyInt, QarvReadOnlyAttribute{});
  a("readOnlyFloat", readOnlyFloat, QarvReadOnlyAttribute{});
  a("readOnlyBool", readOnlyBool, QarvReadOnlyAttribute{});
  a("editableText", editableText);
  a("editableInt", editableInt);
  a("editableFloat", editableFloat);
  a("editableBool", editableBool);
}

void SeparatorExample::Fields(engine::FieldArchive& a) {
  // Height 2, spacing 5, then red, green and blue from 0 to 255: a pure red line.
  a("intField", intField, SeparatorAttribute(2, 5, 255, 0, 0));
  a("boolField", boolField, SeparatorAttribute(10, 1, 0, 255, 0));
  a("empty", empty, SeparatorAttribute(1, 15, 0, 0, 255));
}

void TagExample::Fields(engine::FieldArchive& a) {
  a("selectedTag", selectedTag, TagAttribute{});
  a("tags", tags, TagAttribute{});
}
