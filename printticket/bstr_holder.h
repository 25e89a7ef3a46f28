// Holders for the BSTRs and VARIANTs that the DOM calls hand out, so each is
// freed exactly once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "win/oleauto.h"

namespace xps {

class BstrHolder {
public:
    BstrHolder() noexcept = default;
    // Copies the text; an allocation failure leaves the holder empty (IsNull).
    explicit BstrHolder(std::u16string_view text) noexcept
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    BstrHolder(const BstrHolder&) = delete;
    BstrHolder& operator=(const BstrHolder&) = delete;
    BstrHolder(BstrHolder&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    BstrHolder& operator=(BstrHolder&& other) noexcept {
        if (this != std::addressof(other)) Reset(other.Detach());
        return *this;
    }
    ~BstrHolder() { SysFreeString(value_); }

    // Address for an out parameter; what was held is freed first.
    BSTR* operator&() noexcept {
        Reset();
        return &value_;
    }
    // Address for an in/out parameter: the callee reads what is held.
    BSTR* InOut() noexcept { return &value_; }
    BSTR Get() const noexcept { return value_; }
    bool IsNull() const noexcept { return value_ == nullptr; }
    UINT Length() const noexcept { return SysStringLen(value_); }
    bool IsEmpty() const noexcept { return Length() == 0; }
    std::u16string_view View() const noexcept { return {value_ ? value_ : u"", Length()}; }
    std::u16string Text() const { return std::u16string(View()); }

    void Reset(BSTR value = nullptr) noexcept { SysFreeString(std::exchange(value_, value)); }
    BSTR Detach() noexcept { return std::exchange(value_, nullptr); }

private:
    BSTR value_ = nullptr;
};

class VariantHolder {
public:
    VariantHolder() noexcept { VariantInit(&value_); }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    ~VariantHolder() { VariantClear(&value_); }

    // Address for an out parameter; what was held is cleared first.
    VARIANT* operator&() noexcept {
        VariantClear(&value_);
        return &value_;
    }
    const VARIANT& Get() const noexcept { return value_; }
    VARIANT& Get() noexcept { return value_; }
    bool IsString() const noexcept { return value_.vt == VT_BSTR; }
    // The text of a VT_BSTR value; empty for any other type.
    std::u16string_view View() const noexcept {
        if (value_.vt != VT_BSTR || !value_.bstrVal) return {};
        return {value_.bstrVal, SysStringLen(value_.bstrVal)};
    }

private:
    VARIANT value_;
};

}  // namespace xps
