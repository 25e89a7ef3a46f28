// The font manager turns a registered text into glyphs of an embeddable
// font: it chooses the face, keeps one font object per face and style,
// shapes the text with it, and remembers every text and glyph drawn with
// each font so that the font part carries exactly the glyphs used. One
// manager serves a job: a text embedded again with the same request is
// answered from what the first embedding found, so the face choice, the
// shaping and the subset are paid once per job.
#pragma once

#include <map>
#include <set>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "filters/watermark/font_embedding.h"
#include "filters/watermark/font_face_selection.h"
#include "filters/watermark/text_record.h"

namespace xps {

class FontEntry {
public:
    explicit FontEntry(std::unique_ptr<FontObject> font);
    virtual ~FontEntry() = default;

    std::unique_ptr<FontObject> fontObject;
    bool subsettingAllowed = false;
    std::u16string usedText;
    std::vector<USHORT> usedGlyphs;
    // The texts recorded; a text met again adds nothing, so the font's key
    // (and with it its part) stays the same for the rest of the job.
    std::set<std::u16string> usedTexts;
};

class FontManager {
public:
    FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // EmbedFont, MakeFontKey and FindFontObject each catch what their work
    // throws, once; the helpers under them let it pass.

    // Finds or makes the font of the record's face, style and size, shapes
    // its text into the record's glyphs and cluster items, records them for
    // the font's subset, and sets the record's resolved face, style and
    // simulate style. No record: E_POINTER; a face that cannot be chosen and
    // has no font yet: E_PENDING.
    HRESULT EmbedFont(TextRecord* record);

    // "%s_%d" of face and style code, the letters A to Z lowered.
    static HRESULT MakeFontKey(const WCHAR* face, LONG style, BSTR* key);
    bool HasFont(const WCHAR* key) const;
    // The key's font object with its subset request brought up to date; the
    // manager keeps it. A request without glyphs or text: E_INVALIDARG.
    HRESULT FindFontObject(const WCHAR* key, FontObject** font);

    std::size_t EntryCount() const noexcept { return entries_.size(); }

private:
    HRESULT GetFontObject(TextRecord& record, FontObject** font, std::u16string& key);
    HRESULT RecordFontUse(const std::u16string& key, const TextRecord& record, FontObject* font);
    HRESULT FindKnownFont(const WCHAR* key, FontObject*& font);
    // The key text of MakeFontKey; empty when it cannot be formatted.
    static std::u16string FontKeyText(const WCHAR* face, LONG style);
    static void AddUsedGlyphs(FontEntry& entry, const TextRecord& record);
    static HRESULT RefreshSubsetRequest(FontEntry& entry);

    // Face, style, size and text of a request; the record its embedding made.
    using EmbedKey = std::tuple<std::u16string, LONG, LONG, std::u16string>;

    std::vector<std::unique_ptr<FontEntry>> entries_;
    std::map<EmbedKey, TextRecord> embedded_;
    FaceChoiceCache choices_;
    std::map<std::u16string, ULONG> keyMap_;
    bool known_ = false;
    // A font object made for the current text until its entry owns it.
    std::unique_ptr<FontObject> madeFont_;
};

}  // namespace xps
