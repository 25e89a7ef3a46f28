// Writes a fixed page again element by element with the watermark as the last
// child of its FixedPage, so that it is drawn over the page content.
// Character data, comments and processing instructions are not copied (page
// markup has none that draws).
#pragma once

#include <string>
#include <string_view>

#include "filters/watermark/watermark_builder.h"
#include "framework/markup_rewriter.h"

namespace xps {

class PageRewriter final : public MarkupRewriter {
public:
    // No stream or builder: throws CXDException(E_POINTER).
    static PageRewriter* Create(IPrintWriteStream* writeStream, MarkupBuilder* builder);

    // Writes what is gathered, then what the writer buffered.
    HRESULT endDocument() override;
    // The FixedPage is known by namespace and local name, whatever prefix the
    // page gives it: both note it, then go on as every rewriter does.
    HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                         const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                         int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                       const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                       int cchQName) override;

private:
    PageRewriter(IPrintWriteStream* writeStream, MarkupBuilder* builder);
    ~PageRewriter() override = default;

    HRESULT StartElement(std::u16string_view name, ISAXAttributes* attributes) override;
    HRESULT EndElement(std::u16string_view name) override;
    // Gathers markup and flushes it once there is enough of it.
    HRESULT Write(std::u16string_view markup) override;
    HRESULT Gathered();
    HRESULT Flush();

    CComPtr<IPrintWriteStream> writeStream_;
    MarkupBuilder* builder_;  // not owned
    // The element being started or ended is the page's FixedPage.
    bool fixedPage_ = false;
    // Markup written since the last flush, and the attributes of the tag
    // being written.
    std::u16string gathered_;
    std::u16string attributeText_;
};

// Rewrites the page's markup into a new write stream with the builder's
// watermark. The write stream is closed once it was obtained, whatever
// happened. started tells whether the page's content was being replaced.
HRESULT RewritePageWithWatermark(IFixedPage* page, MarkupBuilder* builder, bool& started) noexcept;

}  // namespace xps
