// The content of a part read from the source package: inflated when a stream
// is first asked for, and shared by the streams that are open at the same
// time (the bytes go when the last of them is released, so a long job does not
// keep every page it has read).
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "host/model/part_content.h"
#include "host/package/font_obfuscation.h"
#include "host/package/package_index.h"

namespace xps::host {

class ArchiveContent final : public PartContent {
public:
    // `key` is set for an obfuscated font: Load gives its plain bytes.
    ArchiveContent(std::shared_ptr<const PackageIndex> index, const IndexedPart& part,
                   std::optional<ObfuscationKey> key);

    SharedBytes Load() const override;
    std::optional<EXpsCompressionOptions> StoredCompression() const override;
    bool StoredObfuscated() const override { return key_.has_value(); }
    bool ReadStored(StoredEntry& out) const override;

private:
    std::shared_ptr<const PackageIndex> index_;
    const IndexedPart& part_;
    std::optional<ObfuscationKey> key_;
    mutable std::mutex mutex_;
    mutable std::weak_ptr<const Bytes> cache_;
    // Load inflated the entries and checked their sizes and CRCs, so a copy
    // of the stored bytes need not inflate them again to check them.
    mutable bool checked_ = false;
};

}  // namespace xps::host
