// Where a part's bytes come from: memory (new or rewritten content) or an
// entry of the source package, read only when a stream is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "win/filterpipeline.h"

namespace xps::host {

using Bytes = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;

// A part's entry as its source archive stores it, for a copy that neither
// inflates nor deflates.
struct StoredEntry {
    Bytes compressed;
    int method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // inflated size
};

class PartContent {
public:
    virtual ~PartContent() = default;
    // The part's bytes as the filters see them; HostError on failure.
    virtual SharedBytes Load() const = 0;
    // For content that is one entry of the source package: whether the entry
    // holds the bytes obfuscated (Load gives them plain) and the compression
    // it was stored with. Nothing for other content.
    virtual std::optional<EXpsCompressionOptions> StoredCompression() const { return std::nullopt; }
    virtual bool StoredObfuscated() const { return false; }
    // The entry's compressed bytes; false when the content has no single entry.
    virtual bool ReadStored(StoredEntry& /*out*/) const { return false; }
    // The writer has taken the bytes: a copy kept for the filters can go.
    virtual void Written() const {}
    // Bytes held in memory (new or written by a filter), not read from the source.
    virtual bool InMemory() const { return false; }
};

class MemoryContent final : public PartContent {
public:
    explicit MemoryContent(SharedBytes bytes) : bytes_(std::move(bytes)) {}
    SharedBytes Load() const override { return bytes_; }
    bool InMemory() const override { return true; }

private:
    SharedBytes bytes_;
};

inline std::shared_ptr<const PartContent> EmptyContent() {
    return std::make_shared<MemoryContent>(std::make_shared<const Bytes>());
}

}  // namespace xps::host
