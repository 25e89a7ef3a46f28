// Closes a part's write stream when the writing scope ends, however it ends:
// a failed or thrown write leaves no part open behind it.
#pragma once

#include "win/filterpipeline.h"

namespace xps {

class WriteStreamCloser {
public:
    explicit WriteStreamCloser(IPrintWriteStream* stream) noexcept : stream_(stream) {}
    ~WriteStreamCloser() {
        if (stream_) stream_->Close();
    }
    WriteStreamCloser(const WriteStreamCloser&) = delete;
    WriteStreamCloser& operator=(const WriteStreamCloser&) = delete;

private:
    IPrintWriteStream* stream_;
};

}  // namespace xps
