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
// that a large part is never moved while it grows.
using Chunks = std::vector<Bytes>;

// Bytes written in several chunks, joined into one block of the exact size
// by the first Load: the thread that reads the part (the package writer's,
// as a rule) does the copy, not the filter that wrote it.
class GatheredContent final : public PartContent {
public:
    explicit GatheredContent(Chunks chunks) : chunks_(std::move(chunks)) {}

    SharedBytes Load() const override {
        std::lock_guard lock(mutex_);
        if (!joined_) {
            std::size_t total = 0;
            for (const Bytes& chunk : chunks_) total += chunk.size();
            Bytes joined;
            joined.reserve(total);
            for (const Bytes& chunk : chunks_) joined.insert(joined.end(), chunk.begin(), chunk.end());
            joined_ = std::make_shared<const Bytes>(std::move(joined));
            Chunks().swap(chunks_);
        }
        return joined_;
    }
    bool InMemory() const override { return true; }

private:
    mutable std::mutex mutex_;
    mutable Chunks chunks_;          // until the first Load
    mutable SharedBytes joined_;
};

std::shared_ptr<const PartContent> ContentOf(Chunks chunks) {
    if (chunks.size() > 1) return std::make_shared<const GatheredContent>(std::move(chunks));
    Bytes bytes;
    if (!chunks.empty()) {
        bytes = std::move(chunks.front());
        bytes.shrink_to_fit();
    }
    return std::make_shared<const MemoryContent>(std::make_shared<const Bytes>(std::move(bytes)));
}

class PartWriteStream final : public ComObject<IPrintWriteStream> {
public:
    explicit PartWriteStream(ContentCommit commit) : commit_(std::move(commit)) {}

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
        ContentCommit commit;
        Chunks chunks;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            closed_ = true;
            commit = std::move(commit_);
            chunks = std::move(chunks_);
        }
        if (!commit) return;
        try {
            commit(ContentOf(std::move(chunks)));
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

    std::mutex mutex_;
    ContentCommit commit_;
    Chunks chunks_;
    std::size_t total_ = 0;
    bool closed_ = false;
};

}  // namespace

CComPtr<IPrintWriteStream> NewPartWriteStream(ContentCommit commit) {
    return MakeComObject<PartWriteStream>(std::move(commit)).Get();
}

CComPtr<IPrintWriteStream> NewContentWriteStream(CComPtr<IXpsHostPart> part) {
    // The stream holds the part, so the new content always has a part to go to.
    return NewPartWriteStream(
        [part](std::shared_ptr<const PartContent> content) { part->State().ReplaceContent(std::move(content)); });
}

}  // namespace xps::host
