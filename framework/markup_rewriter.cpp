#include "framework/markup_rewriter.h"

#include <algorithm>
#include <cstdint>

#include "framework/xd_exception.h"
#include "win/bstr_holder.h"

namespace xps {

// Literals as views: their length is known where they are written, not counted
// at every element.
using namespace std::string_view_literals;

HRESULT MarkupRewriter::startDocument() {
    return CallNoThrow([&] { return Write(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"); });
}

HRESULT MarkupRewriter::startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                                           int cchUri) {
    return CallNoThrow([&] {
        pendingDeclarations_.emplace_back(SaxText(pwchPrefix, cchPrefix), SaxText(pwchUri, cchUri));
        return S_OK;
    });
}

HRESULT MarkupRewriter::startElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* pwchQName, int cchQName,
                                     ISAXAttributes* pAttributes) {
    return CallNoThrow([&] { return StartElement(SaxText(pwchQName, cchQName), pAttributes); });
}

HRESULT MarkupRewriter::endElement(const WCHAR*, int, const WCHAR*, int, const WCHAR* pwchQName, int cchQName) {
    return CallNoThrow([&] { return EndElement(SaxText(pwchQName, cchQName)); });
}

namespace {

// Whether attribute escaping would change the value; most values need none
// and are copied as they stand. Every character it escapes is below 64: & < >
// " ' TAB LF CR.
bool IsEscaped(char16_t c) noexcept {
    constexpr std::uint64_t kEscaped = (1ull << '&') | (1ull << '<') | (1ull << '>') | (1ull << '"') |
                                       (1ull << '\'') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');
    return c < 64 && ((kEscaped >> c) & 1) != 0;
}

bool NeedsEscaping(std::u16string_view value) noexcept {
    for (const char16_t c : value)
        if (IsEscaped(c)) return true;
    return false;
}

}  // namespace

void MarkupRewriter::AppendAttribute(std::u16string& tag, std::u16string_view name, std::u16string_view value) {
    tag += u' ';
    tag.append(name);
    tag += u"=\""sv;
    if (NeedsEscaping(value)) {
        BstrHolder escaped(value);
        if (escaped.IsNull()) ThrowHResult(E_OUTOFMEMORY);
        ThrowIfFailed(WriteEscapedAttribute(escaped.InOut()));
        tag.append(escaped.View());
    } else {
        tag.append(value);
    }
    tag += u'"';
}

void MarkupRewriter::AppendPendingDeclarations(std::u16string& tag, std::vector<std::u16string>& declared) {
    for (const auto& [prefix, uri] : pendingDeclarations_) {
        std::u16string declaration = prefix.empty() ? u"xmlns" : u"xmlns:" + prefix;
        if (std::find(declared.begin(), declared.end(), declaration) != declared.end()) continue;
        AppendAttribute(tag, declaration, uri);
        declared.push_back(std::move(declaration));
    }
    pendingDeclarations_.clear();
}

HRESULT MarkupRewriter::CloseElement(std::u16string_view name) {
    const bool selfClosing = startTagOpen_ && name == elementName_;
    startTagOpen_ = false;
    if (selfClosing) return Write(u"/>"sv);
    endTag_.assign(u"</"sv);
    endTag_.append(name);
    endTag_ += u'>';
    return Write(endTag_);
}

}  // namespace xps
