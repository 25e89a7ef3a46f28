// The process-wide registry of the platform's creatable classes.
#include <mutex>
#include <new>
#include <vector>

#include "win/com.h"

namespace {

struct ClassEntry {
    CLSID clsid;
    PlatformClassCreator creator;
};

struct ClassRegistry {
    std::mutex lock;
    std::vector<ClassEntry> entries;
};

// Function-local, so that registrations from static initialisers in other
// files find it built whatever order the initialisers run in.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

PlatformClassCreator FindCreator(REFCLSID clsid) {
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    for (const ClassEntry& entry : registry.entries)
        if (entry.clsid == clsid) return entry.creator;
    return nullptr;
}

}  // namespace

void RegisterPlatformClass(REFCLSID clsid, PlatformClassCreator creator) {
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    for (ClassEntry& entry : registry.entries) {
        if (entry.clsid == clsid) {
            entry.creator = creator;
            return;
        }
    }
    registry.entries.push_back({clsid, creator});
}

extern "C" HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD /*dwClsContext*/,
                                    REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    try {
        PlatformClassCreator creator = FindCreator(rclsid);
        if (!creator) return REGDB_E_CLASSNOTREG;
        return creator(riid, ppv);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
