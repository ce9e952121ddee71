#pragma once
// Annotations on authored fields, for tools such as a field editor: they say how a field is shown
// or edited and change nothing at run time (loading and copying ignore them).
//
//   void Fields(engine::FieldArchive& a) override {
//     a("range", range, engine::annotation::MinMaxSlider{1, 10});
//     a("count", count, engine::annotation::Separator(2, 5, 255, 0, 0), engine::annotation::ReadOnly{});
//   }
//
// A tool reads them with DescribeAnnotatedFields(component).

#include <string>
#include <variant>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/math.h"

namespace engine {

namespace annotation {
/// The component-reference field is filled in automatically by the editor.
struct AutoGet {
  using FieldAnnotationTag = void;
  bool operator==(const AutoGet&) const = default;
};
/// The integer (or integer list) field is picked from the layer names.
struct Layer {
  using FieldAnnotationTag = void;
  bool operator==(const Layer&) const = default;
};
/// The 2D field is edited as a range slider between Min and Max.
struct MinMaxSlider {
  using FieldAnnotationTag = void;
  float Min = 0, Max = 1;
  bool operator==(const MinMaxSlider&) const = default;
};
/// The field is shown but cannot be edited.
struct ReadOnly {
  using FieldAnnotationTag = void;
  bool operator==(const ReadOnly&) const = default;
};
/// A separator line drawn above the field: Height and Spacing in editor units.
struct Separator {
  using FieldAnnotationTag = void;
  float Height = 1, Spacing = 1;
  /// (r, g, b, 1) with the channels exactly as given: Separator(1, 1, 255, 0, 0) keeps 255.
  Color DrawerColor = Color::White();
  Separator() = default;
  Separator(float height, float spacing, int r, int g, int b)
      : Height(height), Spacing(spacing),
        DrawerColor{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1} {}
  bool operator==(const Separator&) const = default;
};
/// The text (or text list) field is picked from the tag names.
struct Tag {
  using FieldAnnotationTag = void;
  bool operator==(const Tag&) const = default;
};
}  // namespace annotation

using FieldAnnotation = std::variant<annotation::AutoGet, annotation::Layer, annotation::MinMaxSlider,
                                     annotation::ReadOnly, annotation::Separator, annotation::Tag>;

/// One annotated field: its name as authored and its annotations in the order written.
struct FieldDescription {
  std::string name;
  std::vector<FieldAnnotation> annotations;

  /// The first annotation of type A, or nullptr when the field has none.
  template <class A>
  const A* Find() const {
    for (const auto& a : annotations)
      if (const A* found = std::get_if<A>(&a)) return found;
    return nullptr;
  }
};

/// Sees the annotated fields of one pass over Fields(FieldArchive&).
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  /// One annotated field, in the order the owner lists its fields.
  virtual void Annotated(const char* name, std::vector<FieldAnnotation> annotations) = 0;
};

template <class T, FieldAnnotationType A, FieldAnnotationType... More>
void FieldArchive::operator()(const char* name, T& value, const A& first, const More&... more) {
  (*this)(name, value);
  if (visitor_) visitor_->Annotated(name, {FieldAnnotation(first), FieldAnnotation(more)...});
}

/// The annotated fields of `owner` (anything with `void Fields(FieldArchive&)`), in listing
/// order; empty when none is annotated. Reads nothing into the owner and needs no scene.
template <class Owner>
std::vector<FieldDescription> DescribeAnnotatedFields(Owner& owner) {
  struct Collect : FieldVisitor {
    std::vector<FieldDescription> out;
    void Annotated(const char* name, std::vector<FieldAnnotation> annotations) override {
      out.push_back({name, std::move(annotations)});
    }
  } collect;
  // Reading an empty object visits every field and changes none (absent keys keep values).
  const Json empty = Json::object();
  FieldArchive archive(empty, nullptr, "annotations");
  archive.SetVisitor(&collect);
  owner.Fields(archive);
  return std::move(collect.out);
}

}  // namespace engine
