#include "filters/layout/page_copy_handlers.h"

#include <algorithm>

#include "filters/layout/markup_reference_rebase.h"
#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

constexpr std::u16string_view kXmlDeclaration = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::u16string_view kPageResources = u"FixedPage.Resources";
constexpr std::u16string_view kCanvasResources = u"Canvas.Resources";

}  // namespace

CopyHandlerBase::CopyHandlerBase(IPrintWriteStream* stream, std::u16string sourceUri, bool copiesContent)
    : stream_(stream), sourceUri_(std::move(sourceUri)), copiesContent_(copiesContent) {
    if (stream_) stream_->AddRef();
}

CopyHandlerBase::~CopyHandlerBase() {
    if (stream_) stream_->Release();
}

HRESULT CopyHandlerBase::startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                                            int cchUri) {
    return CallNoThrow([&] {
        reportedDeclarations_.emplace_back(SaxText(pwchPrefix, cchPrefix), SaxText(pwchUri, cchUri));
        return S_OK;
    });
}

HRESULT CopyHandlerBase::startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                                      const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                                      int cchQName, ISAXAttributes* pAttributes) {
    return CallNoThrow([&]() -> HRESULT {
        if (depth_ == 0) {
            if (!IsXpsElement(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName, u"FixedPage"))
                return E_FAIL;
            RETURN_IF_FAILED(StartPage(SaxText(pwchQName, cchQName), pAttributes));
        } else if (copiesContent_) {
            RETURN_IF_FAILED(StartContent(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName,
                                          pwchQName, cchQName, pAttributes));
        }
        ++depth_;
        return S_OK;
    });
}

HRESULT CopyHandlerBase::endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                                    const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                                    int cchQName) {
    return CallNoThrow([&]() -> HRESULT {
        if (depth_ == 0) return E_UNEXPECTED;
        --depth_;
        HRESULT hr = S_OK;
        if (depth_ == 0)
            hr = EndPage(SaxText(pwchQName, cchQName));
        else if (copiesContent_)
            hr = EndContent(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName, pwchQName, cchQName);
        tagOpen_ = false;
        return hr;
    });
}

HRESULT CopyHandlerBase::StartContent(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal,
                                      const WCHAR* qname, int cchQName, ISAXAttributes* attributes) {
    RETURN_IF_FAILED(Put(tagOpen_ ? u"><" : u"<"));
    RETURN_IF_FAILED(PutCopiedName(uri, cchUri, local, cchLocal, qname, cchQName));
    tagOpen_ = true;
    return PutAttributes(SaxText(local, cchLocal), attributes, AttributeSet::All);
}

HRESULT CopyHandlerBase::EndContent(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal,
                                    const WCHAR* qname, int cchQName) {
    // A start tag still open belongs to the element that ends: nothing was
    // written inside it.
    if (tagOpen_) return Put(u"/>");
    RETURN_IF_FAILED(Put(u"</"));
    RETURN_IF_FAILED(PutCopiedName(uri, cchUri, local, cchLocal, qname, cchQName));
    return Put(u">");
}

HRESULT CopyHandlerBase::PutCopiedName(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal,
                                       const WCHAR* qname, int cchQName) {
    const std::u16string_view name = SaxText(qname, cchQName);
    if (depth_ == 1 && name.ends_with(kPageResources) && IsXpsElement(uri, cchUri, local, cchLocal, kPageResources)) {
        RETURN_IF_FAILED(Put(name.substr(0, name.size() - kPageResources.size())));
        return Put(kCanvasResources);
    }
    return Put(name);
}

HRESULT CopyHandlerBase::PutXmlDeclaration() noexcept { return Put(kXmlDeclaration); }

HRESULT CopyHandlerBase::PutAttribute(std::u16string_view name, std::u16string_view value) noexcept {
    RETURN_IF_FAILED(Put(u" "));
    RETURN_IF_FAILED(Put(name));
    RETURN_IF_FAILED(Put(u"=\""));
    RETURN_IF_FAILED(WriteEscapedText(value, stream_));
    return Put(u"\"");
}

std::u16string EscapedAttributeValue(std::u16string_view value) {
    std::u16string escaped;
    AppendEscapedAttributeValue(escaped, value);
    return escaped;
}

HRESULT CopyHandlerBase::PutAttributes(std::u16string_view element, ISAXAttributes* attributes,
                                       AttributeSet which) {
    std::vector<std::u16string> written;
    RETURN_IF_FAILED(ForEachAttribute(attributes, [&](std::u16string_view name, std::u16string_view text) {
        if (which == AttributeSet::PrefixedDeclarations && !name.starts_with(u"xmlns:")) return S_OK;
        if (IsNamespaceDeclaration(name)) {
            written.emplace_back(name);
            return PutAttribute(name, text);
        }
        if (!sourceUri_.empty() && MayNamePart(element, name, text))
            return PutAttribute(name, RebaseAttributeReference(element, name, text, sourceUri_));
        return PutAttribute(name, text);
    }));
    return PutReportedDeclarations(written, which);
}

HRESULT CopyHandlerBase::PutReportedDeclarations(std::vector<std::u16string>& written, AttributeSet which) {
    // A reader that reports declarations only as prefix mappings still gets
    // them written, once.
    for (const auto& [prefix, uri] : reportedDeclarations_) {
        if (prefix.empty() && which == AttributeSet::PrefixedDeclarations) continue;
        const std::u16string declaration = prefix.empty() ? u"xmlns" : u"xmlns:" + prefix;
        if (std::find(written.begin(), written.end(), declaration) != written.end()) continue;
        RETURN_IF_FAILED(PutAttribute(declaration, uri));
        written.push_back(declaration);
    }
    reportedDeclarations_.clear();
    return S_OK;
}

HRESULT CopyHandlerBase::AttributeAt(ISAXAttributes* attributes, int index, std::u16string_view& name,
                                     std::u16string_view& value) {
    const WCHAR* qname = nullptr;
    const WCHAR* text = nullptr;
    int cchQName = 0, cchText = 0;
    RETURN_IF_FAILED(attributes->getQName(index, &qname, &cchQName));
    RETURN_IF_FAILED(attributes->getValue(index, &text, &cchText));
    name = SaxText(qname, cchQName);
    value = SaxText(text, cchText);
    return S_OK;
}

bool CopyHandlerBase::IsXpsElement(const WCHAR* uri, int cchUri, const WCHAR* local, int cchLocal,
                                   std::u16string_view name) {
    return SaxText(uri, cchUri) == kXpsNamespaceUri && SaxText(local, cchLocal) == name;
}

}  // namespace xps
