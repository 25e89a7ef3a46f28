#include "filters/watermark/page_rewriter.h"

#include <vector>

#include "framework/heap_text.h"
#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

// Namespace and local name, whatever prefix the page uses.
bool IsFixedPage(const WCHAR* uri, int uriLength, const WCHAR* localName, int localLength) noexcept {
    return SaxText(uri, uriLength) == kXpsNamespace && SaxText(localName, localLength) == u"FixedPage";
}

// Markup gathered before it goes to the writer's buffer: one conversion for
// many small tags.
constexpr std::size_t kGatheredMarkup = 8192;

}  // namespace

PageRewriter* PageRewriter::Create(IPrintWriteStream* writeStream, MarkupBuilder* builder) {
    if (!writeStream || !builder) ThrowHResult(E_POINTER);
    return new PageRewriter(writeStream, builder);
}

PageRewriter::PageRewriter(IPrintWriteStream* writeStream, MarkupBuilder* builder)
    : writeStream_(writeStream), builder_(builder) {
    gathered_.reserve(kGatheredMarkup);
}

HRESULT PageRewriter::endDocument() {
    RETURN_IF_FAILED(CallNoThrow([&] { return Flush(); }));
    return MarkupRewriter::endDocument();
}

HRESULT PageRewriter::startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri, const WCHAR* pwchLocalName,
                                   int cchLocalName, const WCHAR* pwchQName, int cchQName,
                                   ISAXAttributes* pAttributes) {
    fixedPage_ = IsFixedPage(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName);
    return MarkupRewriter::startElement(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName, pwchQName,
                                        cchQName, pAttributes);
}

HRESULT PageRewriter::endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri, const WCHAR* pwchLocalName,
                                 int cchLocalName, const WCHAR* pwchQName, int cchQName) {
    fixedPage_ = IsFixedPage(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName);
    return MarkupRewriter::endElement(pwchNamespaceUri, cchNamespaceUri, pwchLocalName, cchLocalName, pwchQName,
                                      cchQName);
}

HRESULT PageRewriter::StartElement(std::u16string_view name, ISAXAttributes* attributes) {
    std::u16string& tag = gathered_;
    if (startTagOpen_) tag += u">";
    tag += u"<";
    tag.append(name);
    elementName_.assign(name);
    startTagOpen_ = true;

    attributeText_.clear();
    std::vector<std::u16string> declared;
    int count = 0;
    if (attributes && FAILED(attributes->getLength(&count))) count = 0;
    for (int i = 0; i < count; ++i) {
        const WCHAR* qName = nullptr;
        int qNameLength = 0;
        const WCHAR* value = nullptr;
        int valueLength = 0;
        // An attribute that cannot be read is left out.
        if (FAILED(attributes->getQName(i, &qName, &qNameLength)) || !qName || qNameLength <= 0) continue;
        if (FAILED(attributes->getValue(i, &value, &valueLength)) || valueLength < 0) continue;
        const std::u16string_view attributeName = SaxText(qName, qNameLength);
        if (IsNamespaceDeclaration(attributeName)) declared.emplace_back(attributeName);
        AppendAttribute(attributeText_, attributeName, SaxText(value, valueLength));
    }
    AppendPendingDeclarations(tag, declared);
    tag += attributeText_;
    if (fixedPage_) {
        tag += u">";
        startTagOpen_ = false;
    }
    return Gathered();
}

HRESULT PageRewriter::EndElement(std::u16string_view name) {
    if (fixedPage_) {
        if (!builder_) return E_PENDING;
        RETURN_IF_FAILED(builder_->BuildPageMarkup());
        BstrHolder watermark;
        RETURN_IF_FAILED(builder_->GetMarkupXml(&watermark));
        if (startTagOpen_) gathered_ += u">";
        startTagOpen_ = false;
        gathered_.append(watermark.View());
    }
    return CloseElement(name);
}

HRESULT PageRewriter::Write(std::u16string_view markup) {
    gathered_.append(markup);
    return Gathered();
}

HRESULT PageRewriter::Gathered() { return gathered_.size() < kGatheredMarkup ? S_OK : Flush(); }

HRESULT PageRewriter::Flush() {
    if (gathered_.empty()) return S_OK;
    ScopedHeapText text;
    AssignText(text.Get(), gathered_.c_str());
    gathered_.clear();
    return WriteMarkup(&text.Get(), writeStream_);
}

HRESULT RewritePageWithWatermark(IFixedPage* page, MarkupBuilder* builder, bool& started) noexcept {
    started = false;
    if (!page || !builder) return E_POINTER;
    CComPtr<IPrintWriteStream> writeStream;
    RETURN_IF_FAILED(page->GetWriteStream(&writeStream));
    if (!writeStream) return E_FAIL;
    // From here on the page's content is being replaced.
    started = true;
    const HRESULT hr = CallNoThrow([&] {
        CComPtr<PageRewriter> rewriter;
        rewriter.Attach(PageRewriter::Create(writeStream, builder));
        CComPtr<IPrintReadStream> readStream;
        RETURN_IF_FAILED(page->GetStream(&readStream));
        if (!readStream) return E_FAIL;
        return ParseStreamWithHandler(rewriter, readStream);
    });
    writeStream->Close();
    return hr;
}

}  // namespace xps
