// CreateEventW, SetEvent, ResetEvent and the waits.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "event_object.h"
#include "platform_clock.h"
#include "win/pipes.h"
#include "win/winbase.h"

namespace xps::pipes {
namespace {

struct EventObject {
    bool manualReset = false;
    bool signalled = false;  // guarded by EventLock()
};

// One lock and one condition for every event: a change of any event wakes every
// waiter, which looks again at the events it waits for. Few events live at a
// time, so the extra wake-ups cost little and a multi-event wait stays simple.
std::mutex& EventLock() {
    static auto* lock = new std::mutex;  // outlives static destructors
    return *lock;
}
std::condition_variable& EventChanged() {
    static auto* changed = new std::condition_variable;
    return *changed;
}

// Named events of this process.
struct NameTable {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<EventObject>> events;
};
NameTable& Names() {
    static auto* names = new NameTable;
    return *names;
}

std::shared_ptr<EventObject> FindEvent(HANDLE handle) {
    return LookupPlatformHandleAs<EventObject>(handle, HandleKind::Event);
}

BOOL ChangeState(HANDLE handle, bool signalled) {
    auto event = FindEvent(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard lock(EventLock());
        event->signalled = signalled;
    }
    if (signalled) EventChanged().notify_all();
    return TRUE;
}

}  // namespace

BOOL SignalEventHandle(HANDLE event) { return ChangeState(event, true); }

}  // namespace xps::pipes

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset,
                    BOOL bInitialState, LPCWSTR lpName) {
    using namespace xps::pipes;
    try {
        std::shared_ptr<EventObject> event;
        bool existed = false;
        if (lpName && *lpName) {
            NameTable& names = Names();
            std::lock_guard lock(names.lock);
            // Names of events that are gone are dropped, so the table holds live names only.
            std::erase_if(names.events, [](const auto& entry) { return entry.second.expired(); });
            auto& slot = names.events[std::u16string(lpName)];
            event = slot.lock();
            existed = event != nullptr;
            if (!event) {
                event = std::make_shared<EventObject>();
                event->manualReset = bManualReset != FALSE;
                event->signalled = bInitialState != FALSE;
                slot = event;
            }
        } else {
            event = std::make_shared<EventObject>();
            event->manualReset = bManualReset != FALSE;
            event->signalled = bInitialState != FALSE;
        }
        HANDLE handle = RegisterPlatformHandle(HandleKind::Event, event, HandleClose::ByCloseHandle);
        if (!handle) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL SetEvent(HANDLE hEvent) { return xps::pipes::ChangeState(hEvent, true); }

BOOL ResetEvent(HANDLE hEvent) { return xps::pipes::ChangeState(hEvent, false); }

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds) {
    using namespace xps::pipes;
    if (bWaitAll) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    try {
        // Held for the whole wait, so a handle closed meanwhile cannot free its event.
        std::vector<std::shared_ptr<EventObject>> events;
        events.reserve(nCount);
        for (DWORD i = 0; i < nCount; ++i) {
            auto event = FindEvent(lpHandles[i]);
            if (!event) {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            events.push_back(std::move(event));
        }
        const auto deadline = DeadlineAfter(dwMilliseconds);
        std::unique_lock lock(EventLock());
        for (;;) {
            for (DWORD i = 0; i < nCount; ++i) {
                if (events[i]->signalled) {
                    if (!events[i]->manualReset) events[i]->signalled = false;
                    return WAIT_OBJECT_0 + i;
                }
            }
            if (deadline == RealClock::time_point::max()) EventChanged().wait(lock);
            else if (RealClock::now() >= deadline) return WAIT_TIMEOUT;
            else EventChanged().wait_until(lock, deadline);
        }
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return WAIT_FAILED;
    }
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
