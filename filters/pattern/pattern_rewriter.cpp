#include "filters/pattern/pattern_rewriter.h"

#include <climits>

#include "filters/pattern/tile_viewport.h"
#include "framework/resolve_part_uri.h"
#include "framework/return_if_failed.h"
#include "framework/sax_markup_parse.h"
#include "framework/stream_writers.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/winbase.h"

namespace xps {
namespace {

// Names compared at every element and attribute, as views whose length the
// compiler knows.
using namespace std::string_view_literals;

// A markup extension ("{ColorConvertedBitmap image profile}") rather than a
// part name.
bool IsMarkupExtension(std::u16string_view value) {
    const size_t first = value.find_first_not_of(u" \t\r\n"sv);
    return first != std::u16string_view::npos && value[first] == u'{';
}

bool IsPatternImageType(std::u16string_view contentType) {
    return contentType == u"image/tiff"sv || contentType == u"image/png"sv;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Markup gathered before it is converted and written: large writes, few calls.
constexpr size_t kPendingCharacters = 32768;
// ASCII is narrowed this many units at a time.
constexpr size_t kAsciiBlock = 16;

}  // namespace

HRESULT PatternBitmapCache::Decide(const std::u16string& imageUri, IPartImage* image) {
    std::lock_guard lock(mutex_);
    if (const auto known = known_.find(imageUri); known != known_.end()) return known->second ? S_OK : S_FALSE;
    const HRESULT hr = IsPatternBitmap(image);
    RETURN_IF_FAILED(hr);
    known_.emplace(imageUri, hr == S_OK);
    return hr == S_OK ? S_OK : S_FALSE;
}

struct CPatternRewriter::BrushState {
    bool hasViewport = false;
    std::u16string viewport;
    bool tiled = false;
    CComPtr<IPartImage> image;  // set when the image is a PNG or TIFF part
    std::u16string imageUri;
};

CPatternRewriter* CPatternRewriter::Create(IPrintWriteStream* writeStream, IFixedPage* page,
                                           std::u16string partUri, RenamingTable renaming,
                                           RewriteJobState& jobState) {
    if (!writeStream || !page) ThrowHResult(E_POINTER);
    if (partUri.empty()) ThrowHResult(E_INVALIDARG);
    return new CPatternRewriter(writeStream, page, std::move(partUri), std::move(renaming), jobState);
}

CPatternRewriter::CPatternRewriter(IPrintWriteStream* writeStream, IFixedPage* page,
                                   std::u16string partUri, RenamingTable renaming, RewriteJobState& jobState)
    : MarkupRewriter(false),
      renaming_(std::move(renaming)),
      page_(page),
      writeStream_(writeStream),
      partUri_(std::move(partUri)),
      pending_(jobState.pending),
      utf8_(jobState.utf8),
      declared_(jobState.declared),
      patternBitmaps_(*jobState.patternBitmaps) {
    // What a failed rewrite left behind is not this part's.
    pending_.clear();
}

HRESULT CPatternRewriter::StartElement(std::u16string_view name, ISAXAttributes* attributes) {
    // The tag goes straight behind the markup gathered so far.
    std::u16string& tag = pending_;
    if (startTagOpen_) tag += u'>';
    tag += u'<';
    tag.append(name);
    elementName_.assign(name);
    startTagOpen_ = true;

    int count = 0;
    if (attributes && FAILED(attributes->getLength(&count))) count = 0;
    const auto readAttribute = [&](int i, std::u16string_view& attributeName, std::u16string_view& attributeValue) {
        const WCHAR* qName = nullptr;
        int qNameLength = 0;
        const WCHAR* value = nullptr;
        int valueLength = 0;
        if (FAILED(attributes->getQName(i, &qName, &qNameLength)) || !qName || qNameLength <= 0) return false;
        if (FAILED(attributes->getValue(i, &value, &valueLength)) || valueLength < 0) return false;
        attributeName = SaxText(qName, qNameLength);
        attributeValue = SaxText(value, valueLength);
        return true;
    };

    // A reader that reports declarations only as prefix mappings still gets
    // them written, once, ahead of the attributes.
    if (HasPendingDeclarations()) {
        declared_.clear();
        for (int i = 0; i < count; ++i) {
            std::u16string_view attributeName;
            std::u16string_view attributeValue;
            if (readAttribute(i, attributeName, attributeValue) && IsNamespaceDeclaration(attributeName))
                declared_.emplace_back(attributeName);
        }
        AppendPendingDeclarations(tag, declared_);
    }

    const bool imageBrush = name == u"ImageBrush"sv;
    const bool dictionary = name == u"ResourceDictionary"sv;
    BrushState brush;
    for (int i = 0; i < count; ++i) {
        std::u16string_view attributeName;
        std::u16string_view attributeValue;
        if (!readAttribute(i, attributeName, attributeValue)) continue;
        if (imageBrush) {
            if (attributeName == u"Viewport"sv) {
                // Written last, once the image decided its value.
                brush.hasViewport = true;
                brush.viewport.assign(attributeValue);
                continue;
            }
            if (attributeName == u"TileMode"sv && attributeValue == u"Tile"sv) brush.tiled = true;
            if (attributeName == u"ImageSource"sv) {
                RETURN_IF_FAILED(ReadImageSource(attributeValue, brush));
            }
        }
        if (dictionary && attributeName == u"Source"sv) {
            AppendAttribute(tag, attributeName, RenamedSource(attributeValue));
            continue;
        }
        AppendAttribute(tag, attributeName, attributeValue);
    }

    // A brush without a Viewport gets none: an empty one would be invalid markup.
    if (imageBrush && brush.hasViewport) {
        if (brush.tiled && brush.image) RETURN_IF_FAILED(ScaleBrushViewport(brush));
        AppendAttribute(tag, u"Viewport"sv, brush.viewport);
    }
    if (name == u"FixedPage"sv) {
        tag += u'>';
        startTagOpen_ = false;
    }
    // Nothing to add: the tag is in place; the gathered markup goes out once
    // there is enough of it.
    return Write({});
}

HRESULT CPatternRewriter::EndElement(std::u16string_view name) { return CloseElement(name); }

HRESULT CPatternRewriter::ReadImageSource(std::u16string_view value, BrushState& brush) {
    // Not a part of its own: the brush is left as it is.
    if (IsMarkupExtension(value)) return S_OK;
    std::u16string uri;
    RETURN_IF_FAILED(ResolvePartUri(partUri_, value, uri));

    CComPtr<IUnknown> part;
    RETURN_IF_FAILED(page_->GetPagePart(uri.c_str(), &part));
    if (!part) return E_FAIL;
    CComPtr<IPartImage> image;
    RETURN_IF_FAILED(part.QueryInterface(&image));
    if (!image) return E_NOINTERFACE;
    BstrHolder contentType;
    RETURN_IF_FAILED(image->GetImageProperties(&contentType));
    if (contentType.IsNull()) return E_FAIL;
    if (IsPatternImageType(contentType.View())) {
        brush.image = image;
        brush.imageUri = std::move(uri);
    }
    return S_OK;
}

HRESULT CPatternRewriter::ScaleBrushViewport(BrushState& brush) {
    const HRESULT hr = patternBitmaps_.Decide(brush.imageUri, brush.image);
    RETURN_IF_FAILED(hr);
    return hr == S_OK ? ScaleTileViewport(brush.viewport) : S_FALSE;
}

std::u16string CPatternRewriter::RenamedSource(std::u16string_view value) const {
    // A dictionary that was not rewritten for this page keeps its reference.
    std::u16string uri;
    if (FAILED(ResolvePartUri(partUri_, value, uri))) return std::u16string(value);
    const auto found = renaming_.find(uri);
    return found == renaming_.end() ? std::u16string(value) : found->second;
}

HRESULT CPatternRewriter::Write(std::u16string_view markup) {
    pending_.append(markup);
    return pending_.size() < kPendingCharacters ? S_OK : WritePending(false);
}

HRESULT CPatternRewriter::endDocument() { return WritePending(true); }

HRESULT CPatternRewriter::WritePending(bool documentDone) {
    size_t count = pending_.size();
    // Converted apart, the two halves of a pair would each become U+FFFD.
    if (!documentDone && count > 0 && IsHighSurrogate(pending_[count - 1])) --count;
    if (count == 0) return S_OK;
    if (count > static_cast<size_t>(INT_MAX) / 3) return E_OUTOFMEMORY;
    // UTF-8 takes at most three bytes for each UTF-16 unit, so one pass does.
    utf8_.resize(count * 3);
    // Markup is mostly ASCII, copied a unit to a byte up to the first
    // character that is not.
    const char16_t* units = pending_.data();
    char* out = utf8_.data();
    size_t bytes = 0;
    for (; bytes + kAsciiBlock <= count; bytes += kAsciiBlock) {
        char16_t any = 0;
        for (size_t k = 0; k < kAsciiBlock; ++k) any |= units[bytes + k];
        if (any >= 0x80) break;
        for (size_t k = 0; k < kAsciiBlock; ++k) out[bytes + k] = static_cast<char>(units[bytes + k]);
    }
    for (; bytes < count && units[bytes] < 0x80; ++bytes) out[bytes] = static_cast<char>(units[bytes]);
    if (bytes < count) {
        // No WC_ERR_INVALID_CHARS: a lone surrogate is written as U+FFFD
        // rather than failing the whole part.
        const int rest = WideCharToMultiByte(CP_UTF8, 0, pending_.data() + bytes, static_cast<int>(count - bytes),
                                             utf8_.data() + bytes, static_cast<int>(utf8_.size() - bytes),
                                             nullptr, nullptr);
        if (rest <= 0) return E_FAIL;
        bytes += static_cast<size_t>(rest);
    }
    pending_.erase(0, count);
    return WriteAllBytes(writeStream_, utf8_.data(), static_cast<ULONG>(bytes));
}

HRESULT RewriteMarkup(IFixedPage* page, std::u16string_view partUri, IPrintReadStream* readStream,
                      IPrintWriteStream* writeStream, const RenamingTable& renaming,
                      RewriteJobState& jobState) noexcept {
    if (!writeStream) return E_POINTER;
    HRESULT hr = E_POINTER;
    if (page && readStream) {
        hr = CallNoThrow([&] {
            CComPtr<CPatternRewriter> rewriter;
            rewriter.Attach(CPatternRewriter::Create(writeStream, page, std::u16string(partUri), renaming, jobState));
            return ParseStreamWithHandler(rewriter, readStream);
        });
    }
    writeStream->Close();
    return hr;
}

}  // namespace xps
