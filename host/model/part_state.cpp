#include "host/model/part_state.h"

#include "host/model/part_name.h"

namespace xps::host {

namespace {
std::atomic<std::uint64_t> g_nextSerial{1};
}

PartState::PartState(std::string name, PartKind kind, std::string contentType,
                     std::shared_ptr<const PartContent> content, EXpsCompressionOptions compression)
    : name_(std::move(name)),
      key_(PartKey(name_)),
      kind_(kind),
      serial_(g_nextSerial.fetch_add(1, std::memory_order_relaxed)),
      content_(content ? std::move(content) : EmptyContent()),
      contentType_(std::move(contentType)),
      compression_(compression),
      // A part whose content type says obfuscated is kept obfuscated when written.
      fontOptions_(IsObfuscatedFontType(contentType_) ? Font_Obfusticate : Font_Normal) {}

std::shared_ptr<const PartContent> PartState::Content() const {
    std::lock_guard lock(mutex_);
    return content_;
}

void PartState::ReplaceContent(std::shared_ptr<const PartContent> content) {
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
}

std::string PartState::ContentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

void PartState::SetContentType(std::string contentType) {
    std::lock_guard lock(mutex_);
    contentType_ = std::move(contentType);
}

EXpsCompressionOptions PartState::Compression() const {
    std::lock_guard lock(mutex_);
    return compression_;
}

void PartState::SetCompression(EXpsCompressionOptions compression) {
    std::lock_guard lock(mutex_);
    compression_ = compression;
}

EXpsFontOptions PartState::FontOptions() const {
    std::lock_guard lock(mutex_);
    return fontOptions_;
}

void PartState::SetFontOptions(EXpsFontOptions options) {
    std::lock_guard lock(mutex_);
    fontOptions_ = options;
}

}  // namespace xps::host
