// What every part object holds: its name, kind, content type, compression
// and content. Guarded by its own lock, since stages on different threads
// use the same part one after another.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/model/package_schema.h"
#include "host/model/part_content.h"

namespace xps::host {

class PartState {
public:
    PartState(std::string name, PartKind kind, std::string contentType,
              std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression);

    const std::string& Name() const { return name_; }
    const std::string& Key() const { return key_; }
    PartKind Kind() const { return kind_; }
    // Unique in the process and never reused: the package writer's identity
    // of a part.
    std::uint64_t Serial() const { return serial_; }

    std::shared_ptr<const PartContent> Content() const;
    void ReplaceContent(std::shared_ptr<const PartContent> content);

    std::string ContentType() const;
    void SetContentType(std::string contentType);
    EXpsCompressionOptions Compression() const;
    void SetCompression(EXpsCompressionOptions compression);
    EXpsFontOptions FontOptions() const;
    void SetFontOptions(EXpsFontOptions options);

private:
    const std::string name_;
    const std::string key_;
    const PartKind kind_;
    const std::uint64_t serial_;
    mutable std::mutex mutex_;
    std::shared_ptr<const PartContent> content_;
    std::string contentType_;
    EXpsCompressionOptions compression_;
    EXpsFontOptions fontOptions_;
};

}  // namespace xps::host
