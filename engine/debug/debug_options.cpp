/*
 * Keeps the console's entries in one flat list, unique by category and name. The typed Add
 * functions wrap their callbacks in the matching variant alternative and pass through Add, which
 * enforces that uniqueness. Lookups scan in order and compare text exactly, case included.
 */
#include "engine/debug/debug_options.h"

#include <algorithm>
#include <utility>

namespace engine {

void DebugOptionList::AddOperation(std::string category, std::string name, std::function<void()> run) {
  Add({std::move(category), std::move(name), DebugOption::Operation{std::move(run)}});
}

void DebugOptionList::AddFloat(std::string category, std::string name, std::function<float()> get,
                               std::function<void(float)> set) {
  Add({std::move(category), std::move(name), DebugOption::Float{std::move(get), std::move(set)}});
}

void DebugOptionList::AddInt(std::string category, std::string name, std::function<int32_t()> get,
                             std::function<void(int32_t)> set) {
  Add({std::move(category), std::move(name), DebugOption::Int{std::move(get), std::move(set)}});
}

void DebugOptionList::Add(DebugOption option) {
  auto same = [&](const DebugOption& o) { return o.category == option.category && o.name == option.name; };
  // A duplicate is overwritten in place, so it keeps the first one's position but may change kind,
  // say from float to integer.
  if (auto it = std::find_if(options_.begin(), options_.end(), same); it != options_.end()) *it = std::move(option);
  else options_.push_back(std::move(option));
}

std::vector<std::string> DebugOptionList::Categories() const {
  std::vector<std::string> out;
  for (const auto& o : options_)
    if (std::find(out.begin(), out.end(), o.category) == out.end()) out.push_back(o.category);
  return out;
}

// The pointers refer to elements of options_, so adding an entry can invalidate them.
std::vector<const DebugOption*> DebugOptionList::In(std::string_view category) const {
  std::vector<const DebugOption*> out;
  for (const auto& o : options_)
    if (o.category == category) out.push_back(&o);
  return out;
}

// At most one entry can match, since Add keeps the pair unique.
const DebugOption* DebugOptionList::Find(std::string_view category, std::string_view name) const {
  for (const auto& o : options_)
    if (o.category == category && o.name == name) return &o;
  return nullptr;
}

}  // namespace engine
