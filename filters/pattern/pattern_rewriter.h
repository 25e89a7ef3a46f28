// Copies the markup of a fixed page or of a resource dictionary part element
// by element and changes two things on the way: the Viewport of a tiled
// ImageBrush whose image is a 1-bit indexed or 32-bit ARGB PNG or TIFF gets
// eight times smaller, and the Source of a ResourceDictionary names the new
// part of a dictionary that was rewritten. Character data, comments and
// processing instructions are not copied.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/markup_rewriter.h"

namespace xps {

// Old dictionary part name to the name of the part written in its place.
using RenamingTable = std::map<std::u16string, std::u16string>;

// Storage a rewrite works in; one kept for the whole job serves each part in
// turn without growing it again.
struct RewriteBuffers {
    // Markup not yet written, and its UTF-8 form.
    std::u16string pending;
    std::string utf8;
    // The namespace declarations an element's attributes make.
    std::vector<std::u16string> declared;
};

class CPatternRewriter final : public MarkupRewriter {
public:
    // page resolves image references; partUri names the part whose markup is
    // read (the page, or a dictionary part), against which relative
    // references resolve. Throws CXDException: E_POINTER without a write
    // stream or a page, E_INVALIDARG without a part name. The buffers must
    // outlive the rewriter and serve no other rewrite meanwhile.
    static CPatternRewriter* Create(IPrintWriteStream* writeStream, IFixedPage* page,
                                    std::u16string partUri, RenamingTable renaming, RewriteBuffers& buffers);

private:
    CPatternRewriter(IPrintWriteStream* writeStream, IFixedPage* page, std::u16string partUri,
                     RenamingTable renaming, RewriteBuffers& buffers);
    ~CPatternRewriter() override = default;

    struct BrushState;
    HRESULT StartElement(std::u16string_view name, ISAXAttributes* attributes) override;
    HRESULT EndElement(std::u16string_view name) override;
    // Whether the brush's ImageSource names a PNG or TIFF part; the part is kept.
    HRESULT ReadImageSource(std::u16string_view value, BrushState& brush);
    std::u16string RenamedSource(std::u16string_view value) const;
    // Markup is gathered and reaches the stream as UTF-8 in large writes;
    // start tags are built in place behind it.
    HRESULT Write(std::u16string_view markup) override;
    HRESULT endDocument() override;
    // Writes the gathered markup; a high surrogate at its end waits for its
    // pair unless the document is done.
    HRESULT WritePending(bool documentDone);

    const RenamingTable renaming_;
    CComPtr<IFixedPage> page_;
    CComPtr<IPrintWriteStream> writeStream_;
    const std::u16string partUri_;
    std::u16string& pending_;
    std::string& utf8_;
    std::vector<std::u16string>& declared_;
};

// Rewrites the markup of partUri from readStream into writeStream with the
// renaming table, working in the buffers. The write stream is closed whatever
// the outcome. No page or stream: E_POINTER; otherwise the result of the parse
// (a handler's failure ends it).
HRESULT RewriteMarkup(IFixedPage* page, std::u16string_view partUri, IPrintReadStream* readStream,
                      IPrintWriteStream* writeStream, const RenamingTable& renaming,
                      RewriteBuffers& buffers) noexcept;

}  // namespace xps
