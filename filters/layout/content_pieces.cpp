#include "filters/layout/content_pieces.h"

#include <optional>

#include "filters/layout/buffered_copies.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/resource_copier.h"
#include "framework/return_if_failed.h"

namespace xps {

HRESULT WriteContentPieces(const std::vector<ContentPiece>& pieces, IPrintWriteStream* stream,
                           IFixedPage* outputPage, ResourceCopier* copier, TaskPool* pool) {
    if (!stream || !outputPage || !copier) return E_POINTER;
    std::optional<BufferedCopies> copies;
    if (pool) {
        copies.emplace(*pool);
        for (const ContentPiece& piece : pieces) {
            if (!piece.cell) continue;
            copies->Queue([cell = piece.cell](IPrintWriteStream* buffer) { return cell->CopyCellMarkup(buffer); });
        }
    }
    for (const ContentPiece& piece : pieces) {
        if (!piece.cell) {
            RETURN_IF_FAILED(WriteMarkupText(stream, piece.markup));
            continue;
        }
        if (copies) {
            CComPtr<MarkupBufferStream> buffer;
            RETURN_IF_FAILED(copies->TakeNext(buffer));
            RETURN_IF_FAILED(buffer->WriteTo(stream));
        } else {
            RETURN_IF_FAILED(piece.cell->CopyCellMarkup(stream));
        }
        RETURN_IF_FAILED(copier->CopyPageResources(piece.cell->GetPage(), outputPage));
    }
    return S_OK;
}

}  // namespace xps
