// The handle registry behind RegisterPlatformHandle and CloseHandle.
#include "win/handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "win/winbase.h"

namespace {

struct Entry {
    HandleKind kind;
    HandleClose close;
    std::shared_ptr<void> object;
};

// Handle values step by 4 from here and are never handed out twice.
constexpr std::uintptr_t kFirstHandle = 0x104;
constexpr std::uintptr_t kLastHandle = 0x7FFFFFFC;

class HandleTable {
public:
    HANDLE Add(HandleKind kind, std::shared_ptr<void> object, HandleClose close) {
        std::lock_guard lock(mutex_);
        if (next_ > kLastHandle) return nullptr;
        const std::uintptr_t value = next_;
        entries_.emplace(value, Entry{kind, close, std::move(object)});
        next_ += 4;
        return reinterpret_cast<HANDLE>(value);
    }

    std::shared_ptr<void> Find(HANDLE handle, HandleKind kind) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == entries_.end() || it->second.kind != kind) return {};
        return it->second.object;
    }

    // Takes the entry out when it matches; the object is dropped by the caller,
    // outside the lock, since its deleter may close further handles.
    bool Remove(HANDLE handle, bool anyKind, HandleKind kind, bool byCloseHandle,
                std::shared_ptr<void>& removed) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == entries_.end()) return false;
        if (!anyKind && it->second.kind != kind) return false;
        if (byCloseHandle && it->second.close != HandleClose::ByCloseHandle) return false;
        removed = std::move(it->second.object);
        entries_.erase(it);
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::uintptr_t, Entry> entries_;
    std::uintptr_t next_ = kFirstHandle;
};

HandleTable& Table() {
    static HandleTable* table = new HandleTable;  // outlives every static destructor
    return *table;
}

}  // namespace

HANDLE RegisterPlatformHandle(HandleKind kind, std::shared_ptr<void> object, HandleClose close) {
    if (!object) return nullptr;
    try {
        return Table().Add(kind, std::move(object), close);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<void> LookupPlatformHandle(HANDLE handle, HandleKind kind) {
    return Table().Find(handle, kind);
}

BOOL ReleasePlatformHandle(HANDLE handle, HandleKind kind) {
    std::shared_ptr<void> removed;
    return Table().Remove(handle, false, kind, false, removed) ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE hObject) {
    std::shared_ptr<void> removed;
    if (!Table().Remove(hObject, true, HandleKind::Token, true, removed)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
