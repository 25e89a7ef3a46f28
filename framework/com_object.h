// Reference counting and QueryInterface for the framework's COM objects, each
// of which grants one interface besides IUnknown.
#pragma once

#include <atomic>

#include "win/com.h"

namespace xps {

// An object starts with one reference, its creator's, and deletes itself on
// its last Release. The count may change on any thread.
template <class Interface>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (riid == IID_IUnknown || riid == IidOf<Interface>()) {
            AddRef();
            *ppvObject = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override {
        return static_cast<ULONG>(references_.fetch_add(1, std::memory_order_relaxed) + 1);
    }
    ULONG Release() override {
        const LONG remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0) delete this;
        return static_cast<ULONG>(remaining);
    }

protected:
    ComObject() noexcept = default;
    // Deleted through the last Release only.
    virtual ~ComObject() = default;

private:
    std::atomic<LONG> references_{1};
};

}  // namespace xps
