// UTF-8 and UTF-16 for the chain: command-line and file texts are UTF-8, the
// pipeline's texts are UTF-16.
#pragma once

#include <string>

#include "win/oleauto.h"

namespace xps::chain {

// Throws std::invalid_argument for text that is not valid UTF-8.
std::u16string WideFromUtf8(const std::string& text);
// Lone surrogates become U+FFFD.
std::string Utf8FromWide(const char16_t* text);
std::string Utf8FromWide(const std::u16string& text);

// A BSTR that frees itself.
class OwnedBstr {
public:
    OwnedBstr() = default;
    explicit OwnedBstr(BSTR text) : text_(text) {}
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    ~OwnedBstr() { SysFreeString(text_); }
    BSTR* Out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    BSTR Get() const { return text_; }

private:
    BSTR text_ = nullptr;
};

}  // namespace xps::chain
