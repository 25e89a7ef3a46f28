// The two steps that put a rewritten resource dictionary in place of an old
// one: the new part is created (once per job) and then attached to a page.
// Between them the new part and its write stream wait in the slot.
#pragma once

#include <string>

#include "framework/part_name_map.h"

namespace xps {

struct ReplacementPartSlot {
    CComPtr<IPrintWriteStream> writeStream;  // set while a new part is being written
    CComPtr<IPartBase> part;
    std::u16string oldUri;
    std::u16string newUri;
};

// Creates the new part named newUri unless the map already holds one for
// oldUri; remembers the pair either way. No consumer: E_POINTER; an empty name:
// E_INVALIDARG. On failure the slot is left empty.
HRESULT BeginReplacementPart(PartNameMap& names, ReplacementPartSlot& slot, IXpsDocumentConsumer* consumer,
                             const std::u16string& oldUri, const std::u16string& newUri) noexcept;

// Closes a pending write stream and stores the new part under the old name in
// the map, then attaches the part stored under the old name to the page. The
// slot is emptied. No page: E_POINTER (the slot is kept); else the result of
// SetPagePart.
HRESULT CommitReplacementPart(PartNameMap& names, ReplacementPartSlot& slot, IFixedPage* page) noexcept;

// Drops a part that could not be written: nothing is stored and nothing is
// attached, so the job holds no part of it.
void AbandonReplacementPart(ReplacementPartSlot& slot) noexcept;

}  // namespace xps
