#pragma once
// The buyable upgrades; each name also names its persisted level ("UpgradeIndex_Add").

#include <cstdint>
#include <string_view>

#include "engine/core/named_enum.h"

enum class UpgradeType : int32_t { Add = 0, Income = 1 };

/// The enumeration's name of `type` ("Add", "Income"); "" for a value outside it.
constexpr std::string_view UpgradeTypeName(UpgradeType type) {
  switch (type) {
    case UpgradeType::Add: return "Add";
    case UpgradeType::Income: return "Income";
  }
  return "";
}

inline constexpr engine::EnumName<UpgradeType> kUpgradeTypeNames[] = {{UpgradeType::Add, "Add"},
                                                                      {UpgradeType::Income, "Income"}};
template <>
struct engine::FieldCodec<UpgradeType> : engine::NamedEnumCodec<UpgradeType, kUpgradeTypeNames> {};
