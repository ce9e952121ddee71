#include "engine/core/stop_signal.h"

#include <atomic>

namespace engine {
namespace {
// A signal handler can reach nothing but a lock-free atomic, so this one flag is process-wide.
std::atomic<bool> g_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void StopSignal::Raise() noexcept { g_raised.store(true, std::memory_order_relaxed); }
bool StopSignal::Raised() noexcept { return g_raised.load(std::memory_order_relaxed); }
void StopSignal::Reset() noexcept { g_raised.store(false, std::memory_order_relaxed); }

}  // namespace engine
