// Copies the markup of a fixed page or of a resource dictionary part element
// by element and changes two things on the way: the Viewport of a tiled
// ImageBrush whose image is a 1-bit indexed or 32-bit ARGB PNG or TIFF gets
// eight times smaller, and the Source of a ResourceDictionary names the new
// part of a dictionary that was rewritten. Character data, comments and
// processing instructions are not copied.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/markup_rewriter.h"

namespace xps {

// Old dictionary part name to the name of the part written in its place.
using RenamingTable = std::map<std::u16string, std::u16string>;

// Image part name to whether its tiles are scaled (IsPatternBitmap): an image
// is decoded once for the job, not on every page that uses it. The rewrites
// that run at once share it; an image is decided under the lock, so two
// rewrites never decode it both.
class PatternBitmapCache {
public:
    // S_OK when the tiles are scaled, S_FALSE when not; a failure is not kept.
    HRESULT Decide(const std::u16string& imageUri, IPartImage* image);

private:
    std::mutex mutex_;
    std::map<std::u16string, bool> known_;
};

// What a rewrite keeps from one part to the next: storage it works in, which
// then need not grow again. One rewrite at a time uses it.
struct RewriteJobState {
    // Markup not yet written, and its UTF-8 form.
    std::u16string pending;
    std::string utf8;
    // The namespace declarations an element's attributes make.
    std::vector<std::u16string> declared;
    // What each image was found to be; states of one job share it.
    std::shared_ptr<PatternBitmapCache> patternBitmaps = std::make_shared<PatternBitmapCache>();
};

class CPatternRewriter final : public MarkupRewriter {
public:
    // page resolves image references; partUri names the part whose markup is
    // read (the page, or a dictionary part), against which relative
    // references resolve. Throws CXDException: E_POINTER without a write
    // stream or a page, E_INVALIDARG without a part name. The job's state must
    // outlive the rewriter and serve no other rewrite meanwhile.
    static CPatternRewriter* Create(IPrintWriteStream* writeStream, IFixedPage* page,
                                    std::u16string partUri, RenamingTable renaming, RewriteJobState& jobState);

private:
    CPatternRewriter(IPrintWriteStream* writeStream, IFixedPage* page, std::u16string partUri,
                     RenamingTable renaming, RewriteJobState& jobState);
    ~CPatternRewriter() override = default;

    struct BrushState;
    HRESULT StartElement(std::u16string_view name, ISAXAttributes* attributes) override;
    HRESULT EndElement(std::u16string_view name) override;
    // Whether the brush's ImageSource names a PNG or TIFF part; the part is kept.
    HRESULT ReadImageSource(std::u16string_view value, BrushState& brush);
    // The brush's Viewport scaled when its image is a pattern bitmap.
    HRESULT ScaleBrushViewport(BrushState& brush);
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
    PatternBitmapCache& patternBitmaps_;
};

// Rewrites the markup of partUri from readStream into writeStream with the
// renaming table, keeping the job's state. The write stream is closed whatever
// the outcome. No page or stream: E_POINTER; otherwise the result of the parse
// (a handler's failure ends it).
HRESULT RewriteMarkup(IFixedPage* page, std::u16string_view partUri, IPrintReadStream* readStream,
                      IPrintWriteStream* writeStream, const RenamingTable& renaming,
                      RewriteJobState& jobState) noexcept;

}  // namespace xps
