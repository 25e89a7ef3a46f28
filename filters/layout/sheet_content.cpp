#include "filters/layout/sheet_content.h"

#include <optional>

#include "filters/layout/buffered_copies.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/resource_copier.h"
#include "framework/return_if_failed.h"

namespace xps {

HRESULT WriteContentItems(const std::vector<ContentItem>& items, IPrintWriteStream* stream,
                          IFixedPage* outputPage, ResourceCopier* copier, TaskPool* pool) {
    if (!stream || !outputPage || !copier) return E_POINTER;
    std::optional<BufferedCopies> copies;
    if (pool) {
        copies.emplace(*pool);
        for (const ContentItem& item : items) {
            if (!item.cell) continue;
            copies->Queue([cell = item.cell](IPrintWriteStream* buffer) { return cell->CopyCellMarkup(buffer); });
        }
    }
    for (const ContentItem& item : items) {
        if (!item.cell) {
            RETURN_IF_FAILED(WriteMarkupText(stream, item.markup));
            continue;
        }
        if (copies) {
            CComPtr<MarkupBufferStream> buffer;
            RETURN_IF_FAILED(copies->TakeNext(buffer));
            RETURN_IF_FAILED(buffer->WriteTo(stream));
        } else {
            RETURN_IF_FAILED(item.cell->CopyCellMarkup(stream));
        }
        RETURN_IF_FAILED(copier->CopyPageResources(item.cell->GetPage(), outputPage));
    }
    return S_OK;
}

}  // namespace xps
