#include <mutex>

#include "host/model/fixed_page.h"

namespace xps::host {

namespace {

class PartIterator final : public ComObject<IXpsPartIterator> {
public:
    explicit PartIterator(std::vector<PageResource> resources) : resources_(std::move(resources)) {}

    void Reset() override {
        std::lock_guard lock(mutex_);
        position_ = 0;
    }

    HRESULT Current(BSTR* uri, IUnknown** part) override {
        if (!uri || !part) return E_POINTER;
        *uri = nullptr;
        *part = nullptr;
        std::lock_guard lock(mutex_);
        if (position_ >= resources_.size()) return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
        const PageResource& r = resources_[position_];
        const HRESULT hr = ReturnBstr(r.name, uri);
        if (FAILED(hr)) return hr;
        *part = r.part.Get();
        (*part)->AddRef();
        return S_OK;
    }

    BOOL IsDone() override {
        std::lock_guard lock(mutex_);
        return position_ >= resources_.size() ? TRUE : FALSE;
    }

    void Next() override {
        std::lock_guard lock(mutex_);
        if (position_ < resources_.size()) ++position_;
    }

private:
    std::mutex mutex_;
    std::vector<PageResource> resources_;
    std::size_t position_ = 0;
};

}  // namespace

CComPtr<IXpsPartIterator> NewPartIterator(std::vector<PageResource> resources) {
    return MakeComObject<PartIterator>(std::move(resources)).Get();
}

}  // namespace xps::host
