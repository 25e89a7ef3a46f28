#include "image_header.h"

namespace xps::gdiplus {

bool ImageSource::Start() noexcept {
    if (!stream_) return false;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    if (FAILED(stream_->Seek(zero, STREAM_SEEK_CUR, &position))) return false;
    base_ = position.QuadPart;
    offset_ = 0;
    return true;
}

bool ImageSource::Read(void* buffer, std::uint32_t count, std::uint32_t& read) noexcept {
    read = 0;
    ULONG got = 0;
    if (FAILED(stream_->Read(buffer, count, &got)) || got > count) return false;
    read = got;
    offset_ += got;
    return true;
}

bool ImageSource::SeekTo(std::uint64_t offset) noexcept {
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - base_) return false;
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(base_ + offset);
    ULARGE_INTEGER position{};
    if (FAILED(stream_->Seek(move, STREAM_SEEK_SET, &position))) return false;
    offset_ = offset;
    return true;
}

std::uint64_t ImageSource::Size() noexcept {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (FAILED(stream_->Seek(zero, STREAM_SEEK_END, &end))) return 0;
    const bool back = SeekTo(offset_);
    if (!back || end.QuadPart < base_) return 0;
    return end.QuadPart - base_;
}

}  // namespace xps::gdiplus
