// The choice of the face and style that are really embedded: the requested
// face when it is installed and embeddable, else the face the system puts in
// its place, else the user interface's face; when that face lacks glyphs of
// the text, the installed TrueType face that has them all, else the one that
// has most; and the requested style when the face has it, else its regular
// style, else the style the face itself carries.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "filters/watermark/font_embedding.h"

namespace xps {

class FontFaceSelector : public FontContext {
public:
    ~FontFaceSelector() override = default;

    // E_PENDING unless a choice was made.
    HRESULT ChosenFace(std::u16string& face, LONG& style) const;

    std::u16string faceName;
    LONG styleCode = kFontStyleCodeRegular;
    bool ready = false;
};

HRESULT SelectFontFace(FontFaceSelector& selector, const std::u16string& face, LONG style, LONG points,
                       const std::u16string& text);
// Whether an installed family has that name (shorter than 32 characters).
HRESULT FontFaceExists(FontContext& context, const std::u16string& face, bool& exists);
// Whether a family offers a style code.
HRESULT FaceHasStyle(FontContext& context, const std::u16string& face, LONG style, bool& has);

// Answers of the face choice for one job, kept while the installed fonts stay
// the same: a job that draws the same watermark on every page walks the
// installed faces once.
class FaceChoiceCache {
public:
    using Key = std::tuple<std::u16string, LONG, LONG, std::u16string>;

    bool Find(const Key& key, std::u16string& face, LONG& style);
    void Keep(Key key, const std::u16string& face, LONG style);

private:
    static constexpr std::size_t kLimit = 256;
    void Refresh();

    ULONG generation_ = 0;
    std::map<Key, std::pair<std::u16string, LONG>> choices_;
};

class FontFaceResolver {
public:
    // choices, when given, outlives the resolver.
    explicit FontFaceResolver(FaceChoiceCache* choices = nullptr) noexcept : choices_(choices) {}
    virtual ~FontFaceResolver() = default;
    FontFaceResolver(const FontFaceResolver&) = delete;
    FontFaceResolver& operator=(const FontFaceResolver&) = delete;

    // Chooses face and style for the text. No out pointer: E_POINTER; an
    // empty face: E_INVALIDARG. A choice made before for the same request
    // and kept in the resolver's cache is taken again without a second walk
    // over the installed faces. A failed allocation throws.
    HRESULT Resolve(const WCHAR* face, LONG style, LONG points, const std::u16string& text, BSTR* chosenFace,
                    LONG* chosenStyle);
    // The font object of the choice; E_PENDING unless a choice was made. What
    // the font object's making throws passes to the font manager's catch.
    HRESULT CreateFontObject(std::unique_ptr<FontObject>& font);

private:
    FaceChoiceCache* choices_;
    std::u16string face_;
    LONG style_ = kFontStyleCodeRegular;
    LONG points_ = 0;
    bool ready_ = false;
};

}  // namespace xps
