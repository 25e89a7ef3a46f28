// GDI+ start-up as a process-wide set of live tokens.
#include <mutex>
#include <set>

#include "win/gdiplus.h"

namespace {

struct StartupTable {
    std::mutex lock;
    std::set<ULONG_PTR> live;
    ULONG_PTR next = 1;
};

StartupTable& Table() {
    static StartupTable table;
    return table;
}

}  // namespace

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    try {
        StartupTable& table = Table();
        std::lock_guard guard(table.lock);
        const ULONG_PTR issued = table.next++;
        table.live.insert(issued);
        *token = issued;
        return Ok;
    } catch (...) {
        return OutOfMemory;
    }
}

void GdiplusShutdown(ULONG_PTR token) {
    StartupTable& table = Table();
    std::lock_guard guard(table.lock);
    table.live.erase(token);
}

}  // namespace Gdiplus

LONG GdiplusLiveStartupCount() {
    StartupTable& table = Table();
    std::lock_guard guard(table.lock);
    return static_cast<LONG>(table.live.size());
}
