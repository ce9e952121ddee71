#pragma once
// An authored array of values indexed by an enumeration's members, in declaration order.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

/// `Members` lists the enumeration's members in declaration order, e.g.
/// `inline constexpr Shape kShapes[] = {Shape::Box, Shape::Sphere};`.
template <class TValue, class TEnum, const auto& Members>
class EnumDataContainer {
 public:
  /// The authored values, one per member position.
  std::vector<TValue> content;

  /// content[i]; an index past the end throws std::out_of_range.
  TValue& operator[](size_t i) { return content.at(i); }
  const TValue& operator[](size_t i) const { return content.at(i); }
  /// The number of values.
  size_t Length() const { return content.size(); }
  /// The member at position `index` in declaration order; past the last throws std::out_of_range.
  static TEnum GetEnumType(size_t index) {
    std::span<const TEnum> members(Members);
    if (index >= members.size()) throw std::out_of_range("EnumDataContainer: no member at that position");
    return members[index];
  }
};
