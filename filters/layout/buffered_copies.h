// Markup copies run on a pool of threads, each into a buffer of its own, and
// taken back in the order they were queued: the caller writes the buffers
// where they belong, on its own thread.
#pragma once

#include <deque>
#include <functional>

#include "filters/layout/markup_buffer_stream.h"
#include "framework/task_pool.h"

namespace xps {

class BufferedCopies {
public:
    // A copy writes its markup into the stream it is given.
    using Copy = std::function<HRESULT(IPrintWriteStream* stream)>;

    // pool: the caller's; it outlives this.
    explicit BufferedCopies(TaskPool& pool) noexcept : pool_(pool) {}
    // Waits for every copy not yet taken: none outlives what it reads.
    ~BufferedCopies();
    BufferedCopies(const BufferedCopies&) = delete;
    BufferedCopies& operator=(const BufferedCopies&) = delete;

    // Throws std::bad_alloc.
    void Queue(Copy copy);
    // The oldest copy not yet taken: its result, and its buffer on success.
    // Nothing queued: E_UNEXPECTED.
    HRESULT TakeNext(CComPtr<MarkupBufferStream>& buffer);

private:
    struct Queued {
        CComPtr<MarkupBufferStream> buffer;
        TaskPool::TaskRef task;
    };
    TaskPool& pool_;
    std::deque<Queued> pending_;
};

}  // namespace xps
