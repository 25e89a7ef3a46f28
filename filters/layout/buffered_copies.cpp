#include "filters/layout/buffered_copies.h"

#include <utility>

namespace xps {

BufferedCopies::~BufferedCopies() {
    for (const Queued& copy : pending_)
        if (copy.task) pool_.Wait(copy.task);
}

void BufferedCopies::Queue(Copy copy) {
    Queued& queued = pending_.emplace_back();
    try {
        queued.buffer.Attach(new MarkupBufferStream);
        queued.task = pool_.Submit([copy = std::move(copy), buffer = queued.buffer] { return copy(buffer); });
    } catch (...) {
        pending_.pop_back();
        throw;
    }
}

HRESULT BufferedCopies::TakeNext(CComPtr<MarkupBufferStream>& buffer) {
    buffer = nullptr;
    if (pending_.empty()) return E_UNEXPECTED;
    Queued next = std::move(pending_.front());
    pending_.pop_front();
    const HRESULT copied = next.task ? pool_.Wait(next.task) : E_UNEXPECTED;
    if (SUCCEEDED(copied)) buffer = std::move(next.buffer);
    return copied;
}

}  // namespace xps
