// Reference counting and interface answers shared by the host's COM objects.
#pragma once

#include <atomic>
#include <utility>

#include "win/com.h"

namespace xps::host {

// An object starts with one reference, which its creator holds.
template <class Derived>
class RefCounted {
protected:
    RefCounted() = default;
    ULONG AddRefImpl() noexcept { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG ReleaseImpl() noexcept {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

// Hands out `itf` through a QueryInterface out-pointer.
inline HRESULT AnswerInterface(IUnknown* itf, void** out) noexcept {
    itf->AddRef();
    *out = itf;
    return S_OK;
}

// Builds a COM object and gives its first reference to a holder.
template <class T, class... Args>
CComPtr<T> MakeComObject(Args&&... args) {
    CComPtr<T> holder;
    holder.Attach(new T(std::forward<Args>(args)...));
    return holder;
}

}  // namespace xps::host
