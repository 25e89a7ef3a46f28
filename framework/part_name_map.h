// The map from a source part's key to the part written in its place, so that a
// resource written by a filter is written once per job and attached to every
// page that uses it.
#pragma once

#include <map>
#include <string>

#include "framework/part_source.h"
#include "win/filterpipeline.h"

namespace xps {

class PartNameMap {
public:
    struct Entry {
        std::u16string name;      // empty until a part was written
        CComPtr<IPartBase> part;  // empty until a part was written
    };

    PartNameMap() = default;
    PartNameMap(const PartNameMap&) = delete;
    PartNameMap& operator=(const PartNameMap&) = delete;

    // Whether an entry with exactly this key exists (also one without a part).
    // A null key is the empty key.
    bool ContainsUri(const WCHAR* key) const noexcept;

    // The entry for the key, inserted empty when missing (may throw bad_alloc).
    Entry& FindOrInsertUri(const WCHAR* key);

    // A copy of the mapped name as a new BSTR. No out: E_POINTER; an empty key:
    // E_INVALIDARG; a key with no name yet: E_FAIL, *name null (the key is
    // entered empty).
    HRESULT GetMappedUri(const WCHAR* key, BSTR* name) noexcept;

    // Writes the source's part the first time its key is met in the job (as a
    // font part or a resource dictionary part), remembers it, and attaches the
    // remembered part to the page.
    HRESULT CopyFontPart(IXpsDocumentConsumer* consumer, IFixedPage* page,
                         PartSource* source) noexcept;
    HRESULT CopyResourceDictionaryPart(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                       PartSource* source) noexcept;

    std::size_t Size() const noexcept { return entries_.size(); }

private:
    HRESULT CopyPart(IXpsDocumentConsumer* consumer, IFixedPage* page, PartSource* source,
                     REFIID partInterface);
    HRESULT WriteNewPart(IXpsDocumentConsumer* consumer, PartSource* source, REFIID partInterface,
                         const std::u16string& key);

    // std::u16string orders by unsigned code units, case-sensitive, the empty
    // key first.
    std::map<std::u16string, Entry> entries_;
};

}  // namespace xps
