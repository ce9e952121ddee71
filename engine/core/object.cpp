#include "engine/core/object.h"

namespace engine {
namespace {
// Instance ids only need to be unique within the process; the engine is single-threaded.
uint64_t NextId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Object::Object() : id_(NextId()), liveness_(std::make_shared<detail::Liveness>()) { liveness_->object = this; }
Object::~Object() { liveness_->object = nullptr; }

}  // namespace engine
