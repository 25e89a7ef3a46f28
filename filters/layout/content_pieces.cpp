#include "filters/layout/content_pieces.h"

#include "filters/layout/markup_buffer_stream.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/resource_copier.h"
#include "framework/return_if_failed.h"
#include "framework/task_pool.h"

namespace xps {
namespace {

struct CellCopy {
    CComPtr<MarkupBufferStream> buffer;
    TaskPool::TaskRef task;
};

// Waits for the copies not yet waited for: none may outlive the cells it reads.
class CopyWaiter {
public:
    CopyWaiter(TaskPool* pool, std::vector<CellCopy>& copies) noexcept : pool_(pool), copies_(copies) {}
    ~CopyWaiter() {
        for (CellCopy& copy : copies_)
            if (copy.task) pool_->Wait(copy.task);
    }
    CopyWaiter(const CopyWaiter&) = delete;
    CopyWaiter& operator=(const CopyWaiter&) = delete;

private:
    TaskPool* pool_;
    std::vector<CellCopy>& copies_;
};

}  // namespace

HRESULT WriteContentPieces(const std::vector<ContentPiece>& pieces, IPrintWriteStream* stream,
                           IFixedPage* outputPage, ResourceCopier* copier, TaskPool* pool) {
    if (!stream || !outputPage || !copier) return E_POINTER;
    std::vector<CellCopy> copies;
    const CopyWaiter waiter(pool, copies);
    if (pool) {
        std::size_t cells = 0;
        for (const ContentPiece& piece : pieces) cells += piece.cell ? 1 : 0;
        copies.reserve(cells);
        for (const ContentPiece& piece : pieces) {
            if (!piece.cell) continue;
            CellCopy& copy = copies.emplace_back();
            copy.buffer.Attach(new MarkupBufferStream);
            copy.task = pool->Submit([cell = piece.cell, buffer = copy.buffer] {
                return cell->CopyCellMarkup(buffer);
            });
        }
    }
    std::size_t next = 0;
    for (const ContentPiece& piece : pieces) {
        if (!piece.cell) {
            RETURN_IF_FAILED(WriteMarkupText(stream, piece.markup));
            continue;
        }
        if (pool) {
            CellCopy& copy = copies[next++];
            const HRESULT copied = pool->Wait(copy.task);
            copy.task = nullptr;
            RETURN_IF_FAILED(copied);
            RETURN_IF_FAILED(copy.buffer->WriteTo(stream));
            copy.buffer = nullptr;  // the sheet holds no more than it must
        } else {
            RETURN_IF_FAILED(piece.cell->CopyCellMarkup(stream));
        }
        RETURN_IF_FAILED(copier->CopyPageResources(piece.cell->GetPage(), outputPage));
    }
    return S_OK;
}

}  // namespace xps
