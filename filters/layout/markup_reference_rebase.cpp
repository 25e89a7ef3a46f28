#include "filters/layout/markup_reference_rebase.h"

#include "framework/resolve_part_uri.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "scheme:" before any "/": a URI outside the package.
bool HasScheme(std::u16string_view reference) {
    if (reference.empty() || !IsAsciiLetter(reference[0])) return false;
    for (char16_t c : reference) {
        if (c == u':') return true;
        if (!(IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')) return false;
    }
    return false;
}

std::u16string Rebase(std::u16string_view reference, std::u16string_view sourceUri) {
    if (reference.empty() || reference.front() == u'{' || HasScheme(reference))
        return std::u16string(reference);
    std::u16string resolved;
    const HRESULT hr = ResolvePartUri(sourceUri, reference, resolved);
    if (hr == E_OUTOFMEMORY) ThrowHResult(hr);
    return SUCCEEDED(hr) ? resolved : std::u16string(reference);
}

// The text with its white-space separated words of index from ... to - 1
// rebased.
std::u16string RebaseWords(std::u16string_view text, std::size_t from, std::size_t to,
                           std::u16string_view sourceUri) {
    std::u16string out;
    std::size_t index = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsXmlSpace(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsXmlSpace(text[end])) ++end;
        std::u16string_view word = text.substr(i, end - i);
        if (index >= from && index < to) {
            // A closing brace that ends the extension stays outside the name.
            const bool brace = word.size() > 1 && word.back() == u'}';
            if (brace) word.remove_suffix(1);
            out += Rebase(word, sourceUri);
            if (brace) out.push_back(u'}');
        } else {
            out += word;
        }
        ++index;
        i = end;
    }
    return out;
}

std::u16string_view TrimStart(std::u16string_view text) noexcept {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    return text;
}

}  // namespace

bool MayNamePart(std::u16string_view element, std::u16string_view attribute, std::u16string_view value) noexcept {
    constexpr std::u16string_view kImageSource = u"ImageSource", kFontUri = u"FontUri", kSource = u"Source";
    constexpr std::u16string_view kDictionary = u"ResourceDictionary", kContextColor = u"ContextColor ";
    if (attribute == kImageSource || attribute == kFontUri || (attribute == kSource && element == kDictionary))
        return true;
    // Most values are numbers or paths: a first test on one character.
    const std::u16string_view trimmed = TrimStart(value);
    return !trimmed.empty() && trimmed.front() == u'C' && trimmed.starts_with(kContextColor);
}

std::u16string RebaseAttributeReference(std::u16string_view element, std::u16string_view attribute,
                                        std::u16string_view value, std::u16string_view sourceUri) {
    if (sourceUri.empty()) return std::u16string(value);
    const std::u16string_view trimmed = TrimStart(value);
    if (attribute == u"ImageSource") {
        if (trimmed.starts_with(u"{ColorConvertedBitmap ")) return RebaseWords(value, 1, 3, sourceUri);
        return Rebase(trimmed, sourceUri);
    }
    if (attribute == u"FontUri" || (attribute == u"Source" && element == u"ResourceDictionary"))
        return Rebase(trimmed, sourceUri);
    if (trimmed.starts_with(u"ContextColor ")) return RebaseWords(value, 1, 2, sourceUri);
    return std::u16string(value);
}

}  // namespace xps
