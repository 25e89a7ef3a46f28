// Shaping of a text into glyph indices and glyph clusters with the font of a
// device context, the count of glyphs the font lacks, and the measurement of
// a shaped run in page units (1/96 inch).
#pragma once

#include <string>
#include <vector>

#include "filters/watermark/font_embedding.h"
#include "filters/watermark/text_record.h"
#include "win/usp10.h"

namespace xps {

struct ShapedRun {
    const SCRIPT_ITEM* item = nullptr;
    int firstCharacter = 0;
    int characterCount = 0;
    int glyphCount = 0;
};

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    void Clear() noexcept;

    bool done = false;
    LONG vertical = 0;
    std::u16string text;
    std::vector<SCRIPT_ITEM> items;  // the closing item behind the last
    int itemCount = 0;
    std::vector<ShapedRun> runs;
    std::vector<int> visualOrder;
    std::vector<WORD> clusterMap;
    std::vector<WORD> glyphs;  // capacity is their size
    std::vector<SCRIPT_VISATTR> visualAttributes;
    int glyphsUsed = 0;
    std::vector<ClusterItem> clusterItems;
    bool missing = false;
    ULONG present = 0;
    SCRIPT_CACHE cache = nullptr;
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
};

// Helpers of the font services: a failed allocation throws std::bad_alloc
// to the services operation that called them, which catches it.

// Fills the shaper. No context: E_HANDLE; an empty text: E_INVALIDARG.
HRESULT ShapeText(TextShaper& shaper, HDC deviceContext, const std::u16string& text, LONG vertical);

// The cluster items of one run from its part of the cluster map, appended.
void AddClusterItems(const WORD* clusterMap, int characterCount, int glyphCount, std::vector<ClusterItem>& items);

// Shapes with the font object's context. No font: E_POINTER; an empty text:
// E_INVALIDARG; shaping that did not finish: E_PENDING.
HRESULT GetTextGlyphs(FontObject* font, const std::u16string& text, std::vector<USHORT>& glyphs,
                      std::vector<ClusterItem>& clusterItems, LONG vertical);

// Width and height (full, or above the baseline) of the text in the font's
// face at a size, with the overhang that brings its ink inside the box;
// style is the style the glyphs are drawn in (simulated when the font object
// has another).
HRESULT MeasureGlyphRun(FontObject* font, const std::u16string& text, const USHORT* glyphs, ULONG glyphCount,
                        LONG points, LONG vertical, LONG style, double extent[2], double overhang[2],
                        bool fullHeight);

}  // namespace xps
