// A reference-counted COM object with one interface besides IUnknown, for the
// chain's own objects (queues' ends, property bag, manager control...).
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "win/com.h"

namespace xps::chain {

template <class Interface>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (riid == IID_IUnknown || riid == IidOf<Interface>()) {
            *ppvObject = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        const LONG left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<LONG> references_{1};
};

// Builds an object with its first reference held by the returned holder.
// Throws std::bad_alloc like new.
template <class T, class... Args>
CComPtr<T> MakeComObject(Args&&... args) {
    CComPtr<T> holder;
    holder.Attach(new T(std::forward<Args>(args)...));
    return holder;
}

}  // namespace xps::chain
