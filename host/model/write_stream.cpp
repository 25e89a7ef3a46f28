#include "host/model/write_stream.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "host/model/com_object.h"
#include "host/model/host_error.h"
#include "host/model/part_state.h"

namespace xps::host {

namespace {

// Written bytes gather in chunks, each at least as large as all before it, so
// that a large part is never moved while it grows; Close joins them into one
// block of the exact size (a part written in one chunk keeps it).
class PartWriteStream final : public ComObject<IPrintWriteStream> {
public:
    explicit PartWriteStream(std::function<void(SharedBytes)> commit) : commit_(std::move(commit)) {}

    HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) override {
        if (written) *written = 0;
        if (!buffer && size > 0) return E_POINTER;
        std::lock_guard lock(mutex_);
        if (closed_) return E_UNEXPECTED;
        return GuardCall([&] {
            Append(static_cast<const std::uint8_t*>(buffer), size);
            if (written) *written = size;
            return S_OK;
        });
    }

    void Close() override {
        std::function<void(SharedBytes)> commit;
        std::vector<Bytes> chunks;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            closed_ = true;
            commit = std::move(commit_);
            chunks = std::move(chunks_);
        }
        if (!commit) return;
        try {
            commit(Joined(chunks));
        } catch (...) {
            // Close has no result to report with; the part keeps its old content.
        }
    }

private:
    static constexpr std::size_t kFirstChunk = std::size_t{4} << 10;

    void Append(const std::uint8_t* p, std::size_t size) {
        while (size > 0) {
            if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
                Bytes chunk;
                chunk.reserve(std::max({kFirstChunk, size, total_}));
                chunks_.push_back(std::move(chunk));
            }
            Bytes& chunk = chunks_.back();
            const std::size_t take = std::min(size, chunk.capacity() - chunk.size());
            chunk.insert(chunk.end(), p, p + take);
            total_ += take;
            p += take;
            size -= take;
        }
    }

    // One block of exactly the bytes written; the chunks are freed as they are copied.
    static SharedBytes Joined(std::vector<Bytes>& chunks) {
        if (chunks.empty()) return std::make_shared<const Bytes>();
        if (chunks.size() == 1) {
            chunks.front().shrink_to_fit();
            return std::make_shared<const Bytes>(std::move(chunks.front()));
        }
        std::size_t total = 0;
        for (const Bytes& chunk : chunks) total += chunk.size();
        Bytes joined;
        joined.reserve(total);
        for (Bytes& chunk : chunks) {
            joined.insert(joined.end(), chunk.begin(), chunk.end());
            Bytes().swap(chunk);
        }
        return std::make_shared<const Bytes>(std::move(joined));
    }

    std::mutex mutex_;
    std::function<void(SharedBytes)> commit_;
    std::vector<Bytes> chunks_;
    std::size_t total_ = 0;
    bool closed_ = false;
};

}  // namespace

CComPtr<IPrintWriteStream> NewPartWriteStream(std::function<void(SharedBytes)> commit) {
    return MakeComObject<PartWriteStream>(std::move(commit)).Get();
}

CComPtr<IPrintWriteStream> NewContentWriteStream(CComPtr<IXpsHostPart> part) {
    // The stream holds the part, so the new content always has a part to go to.
    return NewPartWriteStream([part](SharedBytes bytes) { part->State().ReplaceContent(std::move(bytes)); });
}

}  // namespace xps::host
