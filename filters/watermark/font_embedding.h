// The watermark's font object: one face, style and size selected into a
// display context of its own, from which the text is shaped and measured and
// from whose bytes the font part is made (the whole font, or the subset of
// the glyphs the job's watermark text uses).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "filters/watermark/font_context.h"
#include "framework/part_source.h"
#include "win/oleauto.h"

namespace xps {

// Font bytes on the library's run-time heap, the heap the font embedding
// library is given to allocate on.
struct FontBytes {
    struct Free {
        void operator()(BYTE* bytes) const noexcept { std::free(bytes); }
    };
    std::unique_ptr<BYTE, Free> data;
    ULONG size = 0;
};

// fsType bits of the OS/2 table.
inline constexpr UINT kEmbeddingRestricted = 0x0002;
inline constexpr UINT kEmbeddingNoSubsetting = 0x0100;

class FontObject : public FontContext, public PartSource {
public:
    ~FontObject() override = default;

    // Package is the subset of the font that keeps the subset request's
    // glyphs (their ids unchanged); written counts its bytes.
    virtual HRESULT MakeSubsetPackage(FontBytes& package, ULONG& written);

    // No out pointer: E_POINTER; no memory: E_OUTOFMEMORY.
    HRESULT GetFaceName(BSTR* face) const noexcept;
    // The bytes of the selected font, rebuilt as a stand-alone font when it is
    // a member of a collection.
    HRESULT ReadFontData(FontBytes& bytes);

    // Part source of the font part.
    HRESULT WritePart(IUnknown* part, IPrintWriteStream* stream) override;
    HRESULT GetKey(BSTR* key) override;
    HRESULT GetPartName(BSTR* name) override;

    // Replaces the subset request; an empty text or no glyphs: E_INVALIDARG. A
    // failed copy throws std::bad_alloc and leaves the request as it was.
    HRESULT SetSubsetRequest(const std::u16string& text, const std::vector<USHORT>& glyphs);
    void ClearSubsetRequest() noexcept;

    const std::u16string& FaceName() const noexcept { return faceName_; }
    LONG StyleCode() const noexcept { return styleCode_; }
    LONG PointSize() const noexcept { return pointSize_; }
    bool SubsettingAllowed() const noexcept { return subsettingAllowed_; }
    const std::u16string& SubsetText() const noexcept { return subsetText_; }
    const std::vector<USHORT>& SubsetGlyphs() const noexcept { return subsetGlyphs_; }

private:
    friend std::unique_ptr<FontObject> CreateFontObject(const WCHAR* face, LONG style, LONG points);
    FontObject(const WCHAR* face, LONG style, LONG points);
    bool HasSubsetRequest() const noexcept { return !subsetGlyphs_.empty(); }

    std::u16string faceName_;
    LONG styleCode_;
    LONG pointSize_;
    bool subsettingAllowed_ = false;
    std::u16string subsetText_;
    std::vector<USHORT> subsetGlyphs_;
};

// Throws CXDException: E_INVALIDARG for an empty face, the failures of
// SelectLogFont.
std::unique_ptr<FontObject> CreateFontObject(const WCHAR* face, LONG style, LONG points);

// Rebuilds the selected member of a collection as a stand-alone font.
HRESULT ReadCollectionFace(HDC deviceContext, FontBytes& bytes);
// The subset of font that keeps glyphs, made by the font embedding library.
HRESULT SubsetFontPackage(const FontBytes& font, const std::vector<USHORT>& glyphs, FontBytes& package,
                          ULONG& written);
// "/" + the 36 characters of a new GUID + ".odttf".
HRESULT NewFontPartName(BSTR* name);

}  // namespace xps
