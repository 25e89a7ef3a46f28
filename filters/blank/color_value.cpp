#include "filters/blank/color_value.h"

#include <new>

#include "filters/blank/attribute_numbers.h"
#include "framework/return_if_failed.h"
#include "framework/wide_space.h"
#include "framework/xd_exception.h"
#include "win/format.h"

namespace xps {
namespace {

constexpr std::u16string_view kContextColorWord = u"contextcolor ";

bool IsBlankOrComma(WCHAR c) { return c == u',' || IsWideWhiteSpace(c); }
bool IsBlankCommaOrHash(WCHAR c) { return c == u'#' || IsBlankOrComma(c); }

// The tokens of text between separators; empty tokens vanish.
template <class IsSeparator>
std::vector<std::u16string_view> SplitTokens(std::u16string_view text, IsSeparator isSeparator) {
    std::vector<std::u16string_view> tokens;
    size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && isSeparator(text[start])) ++start;
        size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end;
    }
    return tokens;
}

WCHAR LowerAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

std::u16string LowerCopy(std::u16string_view text) {
    std::u16string lower(text);
    for (WCHAR& c : lower) c = LowerAscii(c);
    return lower;
}

bool ContainsContextColorWord(std::u16string_view text) {
    return LowerCopy(text).find(kContextColorWord) != std::u16string::npos;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsWideWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWideWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The shared first steps of both ContextColor parsers: the keyword, then the
// profile text (the first two tokens joined by a blank) and the number tokens.
HRESULT SplitContextColor(std::u16string_view text, std::u16string& profile,
                          std::vector<std::u16string_view>& numbers) {
    if (text.empty()) return E_INVALIDARG;
    if (!ContainsContextColorWord(TrimBlanks(text))) return E_FAIL;
    std::vector<std::u16string_view> tokens = SplitTokens(text, IsBlankOrComma);
    if (tokens.size() < 2) return E_FAIL;
    profile.assign(tokens[0]);
    profile.push_back(u' ');
    profile.append(tokens[1]);
    numbers.assign(tokens.begin() + 2, tokens.end());
    return S_OK;
}

HRESULT FormatOrFail(int count) { return count < 0 ? E_FAIL : S_OK; }

template <class Body>
HRESULT FormatColor(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ThrowHResult(E_OUTOFMEMORY);
    }
}

}  // namespace

// ---------------------------------------------------------------------------

BOOL CSrgbColor::IsWhite() const { return red_ == 255 && green_ == 255 && blue_ == 255; }
BOOL CSrgbColor::IsTransparent() const { return alpha_ == 0; }

void CSrgbColor::Reset() { red_ = green_ = blue_ = 0; }

HRESULT CSrgbColor::Parse(std::u16string_view text) {
    if (text.empty()) return E_INVALIDARG;
    if (text.size() == 7) {
        red_ = ReadWideHex(text.substr(1, 2));
        green_ = ReadWideHex(text.substr(3, 2));
        blue_ = ReadWideHex(text.substr(5, 2));
        return S_OK;
    }
    if (text.size() == 9) {
        alpha_ = ReadWideHex(text.substr(1, 2));
        red_ = ReadWideHex(text.substr(3, 2));
        green_ = ReadWideHex(text.substr(5, 2));
        blue_ = ReadWideHex(text.substr(7, 2));
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CSrgbColor::ToString(std::u16string& text) const {
    return FormatColor([&] {
        return FormatOrFail(FormatWide(text, u"#%02X%02X%02X%02X", static_cast<ULONG>(alpha_),
                                             static_cast<ULONG>(red_), static_cast<ULONG>(green_),
                                             static_cast<ULONG>(blue_)));
    });
}

// ---------------------------------------------------------------------------

BOOL CScrgbColor::IsWhite() const { return red_ == 1.0 && green_ == 1.0 && blue_ == 1.0; }
BOOL CScrgbColor::IsTransparent() const { return alpha_ == 0.0; }

void CScrgbColor::Reset() { red_ = green_ = blue_ = 0.0; }

HRESULT CScrgbColor::Parse(std::u16string_view text) {
    if (text.empty()) return E_INVALIDARG;
    try {
        std::vector<std::u16string_view> tokens = SplitTokens(text, IsBlankCommaOrHash);
        // The first token is the "sc" of the prefix.
        const size_t count = tokens.empty() ? 0 : tokens.size() - 1;
        if (count == 3) {
            alpha_ = 1.0;
            red_ = ReadWideDouble(tokens[1]);
            green_ = ReadWideDouble(tokens[2]);
            blue_ = ReadWideDouble(tokens[3]);
            return S_OK;
        }
        if (count == 4) {
            alpha_ = ReadWideDouble(tokens[1]);
            red_ = ReadWideDouble(tokens[2]);
            green_ = ReadWideDouble(tokens[3]);
            blue_ = ReadWideDouble(tokens[4]);
            return S_OK;
        }
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CScrgbColor::ToString(std::u16string& text) const {
    return FormatColor([&] {
        return FormatOrFail(FormatWide(text, u"sc#%0.2f,%0.2f,%0.2f,%0.2f", alpha_, red_,
                                             green_, blue_));
    });
}

// ---------------------------------------------------------------------------

BOOL CContextColor4::IsWhite() const {
    for (double channel : channels_)
        if (channel != 0.0) return FALSE;
    return TRUE;
}

BOOL CContextColor4::IsTransparent() const { return alpha_ == 0.0; }

void CContextColor4::Reset() {
    channels_[0] = channels_[1] = channels_[2] = 0.0;
    channels_[3] = 1.0;
}

HRESULT CContextColor4::Parse(std::u16string_view text) {
    try {
        std::u16string profile;
        std::vector<std::u16string_view> numbers;
        RETURN_IF_FAILED(SplitContextColor(text, profile, numbers));
        profile_ = std::move(profile);
        if (numbers.size() >= 5) {
            alpha_ = ReadWideDouble(numbers[0]);
            for (size_t i = 0; i < 4; ++i) channels_[i] = ReadWideDouble(numbers[i + 1]);
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CContextColor4::ToString(std::u16string& text) const {
    return FormatColor([&] {
        return FormatOrFail(FormatWide(text, u"%s %0.2f,%0.2f,%0.2f,%0.2f,%0.2f",
                                             profile_.c_str(), alpha_, channels_[0], channels_[1],
                                             channels_[2], channels_[3]));
    });
}

// ---------------------------------------------------------------------------

BOOL CContextColorN::IsWhite() const {
    if (channels_.size() < 4) return FALSE;
    for (double channel : channels_)
        if (channel != 0.0) return FALSE;
    return TRUE;
}

BOOL CContextColorN::IsTransparent() const { return alpha_ == 0.0; }

void CContextColorN::Reset() {
    for (double& channel : channels_) channel = 0.0;
}

HRESULT CContextColorN::Parse(std::u16string_view text) {
    constexpr size_t kMostChannelsRead = 9;
    try {
        std::u16string profile;
        std::vector<std::u16string_view> numbers;
        RETURN_IF_FAILED(SplitContextColor(text, profile, numbers));
        profile_ = std::move(profile);
        channels_.clear();
        if (!numbers.empty()) alpha_ = ReadWideDouble(numbers[0]);
        for (size_t i = 1; i < numbers.size() && channels_.size() < kMostChannelsRead; ++i)
            channels_.push_back(ReadWideDouble(numbers[i]));
        if (channels_.size() < 3 || channels_.size() > 8) {
            // No colour could be read: report it, rather than leave a colour
            // that would read as transparent.
            alpha_ = 0.0;
            channels_.clear();
            return E_FAIL;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CContextColorN::ToString(std::u16string& text) const {
    return FormatColor([&] {
        if (FormatWide(text, u"%s %0.2f", profile_.c_str(), alpha_) < 0) return E_FAIL;
        std::u16string channel;
        for (double value : channels_) {
            if (FormatWide(channel, u",%0.2f", value) < 0) return E_FAIL;
            text += channel;
        }
        return S_OK;
    });
}

// ---------------------------------------------------------------------------

HRESULT CreateColorValue(std::u16string_view text, std::unique_ptr<CColorValue>& color) {
    color.reset();
    if (text.size() < 4) return E_INVALIDARG;
    try {
        if (text[0] == u'#') {
            color = std::make_unique<CSrgbColor>();
            return S_OK;
        }
        if (LowerAscii(text[0]) == u's' && LowerAscii(text[1]) == u'c' && text[2] == u'#') {
            color = std::make_unique<CScrgbColor>();
            return S_OK;
        }
        if (!ContainsContextColorWord(text)) return S_OK;
        std::vector<std::u16string_view> tokens = SplitTokens(text, IsBlankOrComma);
        if (tokens.size() < 2) return E_FAIL;
        const size_t numbers = tokens.size() - 2;
        if (numbers == 5) {
            color = std::make_unique<CContextColor4>();
        } else if (numbers == 4 || (numbers >= 6 && numbers <= 9)) {
            color = std::make_unique<CContextColorN>();
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace xps
