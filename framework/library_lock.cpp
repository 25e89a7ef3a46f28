#include "framework/library_lock.h"

#include <atomic>

namespace xps {
namespace {
std::atomic<LONG> gLiveObjects{0};
}  // namespace

void LockLibrary() { gLiveObjects.fetch_add(1, std::memory_order_relaxed); }
void UnlockLibrary() { gLiveObjects.fetch_sub(1, std::memory_order_acq_rel); }
LONG LibraryLockCount() { return gLiveObjects.load(std::memory_order_acquire); }

}  // namespace xps
