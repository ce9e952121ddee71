#pragma once
// The field annotations under the names authored components use; the engine keeps them as
// field metadata (engine/core/field_metadata.h), which tools read and the game ignores.

#include "engine/core/field_metadata.h"

/// The component-reference field is filled automatically.
using AutoGetAttribute = engine::annotation::AutoGet;
/// The integer (or integer list) field is chosen from the layer names.
using LayerAttribute = engine::annotation::Layer;
/// The 2D field is edited as a range slider between Min and Max.
using MinMaxSliderAttribute = engine::annotation::MinMaxSlider;
/// The field is shown but cannot be edited.
using QarvReadOnlyAttribute = engine::annotation::ReadOnly;
/// A separator line above the field: SeparatorAttribute(height, spacing, r, g, b).
using SeparatorAttribute = engine::annotation::Separator;
/// The text (or text list) field is chosen from the tag names.
using TagAttribute = engine::annotation::Tag;
