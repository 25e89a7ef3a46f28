#include "framework/failed_part_info.h"

#include <new>
#include <string>

#include "win/bstr_holder.h"
#include "win/com_object.h"

namespace xps {
namespace {

class FailedPartInfo final : public ComObject<IImgErrorInfo, IErrorInfo> {
public:
    explicit FailedPartInfo(std::u16string_view partUri) : partUri_(partUri) {}

    HRESULT GetGUID(GUID* guid) override {
        if (!guid) return E_POINTER;
        *guid = GUID{};
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override {
        if (!source) return E_POINTER;
        *source = BstrHolder(partUri_).Detach();
        return *source ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetDescription(BSTR* text) override { return NoText(text); }
    HRESULT GetHelpFile(BSTR* text) override { return NoText(text); }
    HRESULT GetHelpContext(DWORD* context) override {
        if (!context) return E_POINTER;
        *context = 0;
        return S_OK;
    }
    HRESULT GetDeveloperDescription(BSTR* text) override { return NoText(text); }
    HRESULT GetUserParameter(ULONG, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        return E_INVALIDARG;  // there are none
    }
    HRESULT GetUserParameterCount(ULONG* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetUserFallback(BSTR* text) override { return NoText(text); }
    HRESULT GetExceptionId(ULONG* id) override {
        if (!id) return E_POINTER;
        *id = 0;
        return S_OK;
    }

private:
    static HRESULT NoText(BSTR* text) {
        if (!text) return E_POINTER;
        *text = nullptr;
        return S_OK;
    }

    const std::u16string partUri_;
};

}  // namespace

CComPtr<IImgErrorInfo> MakeFailedPartInfo(std::u16string_view partUri) {
    CComPtr<IImgErrorInfo> info;
    info.Attach(new FailedPartInfo(partUri));
    return info;
}

}  // namespace xps
