#include "host/package/raw_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace xps::host {

namespace {

// zlib counts in uInt: larger inputs go in spans of this size.
constexpr std::size_t kZlibSpan = std::size_t{1} << 30;
// zlib's default, as zip writers use.
constexpr int kMemLevel = 8;

class ThreadStreams {
public:
    ThreadStreams() = default;
    ThreadStreams(const ThreadStreams&) = delete;
    ThreadStreams& operator=(const ThreadStreams&) = delete;
    ~ThreadStreams() {
        for (Slot& slot : slots_)
            if (slot.ready) deflateEnd(&slot.stream);
    }

    // A stream at `level`, reset for a new piece; nullptr when zlib refuses.
    z_stream* At(int level) {
        Slot& slot = slots_[static_cast<std::size_t>(level < 0 ? 10 : std::min(level, 9))];
        if (slot.ready) return deflateReset(&slot.stream) == Z_OK ? &slot.stream : nullptr;
        slot.stream = z_stream{};
        if (deflateInit2(&slot.stream, level, Z_DEFLATED, -MAX_WBITS, kMemLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            return nullptr;
        slot.ready = true;
        return &slot.stream;
    }

private:
    struct Slot {
        z_stream stream{};
        bool ready = false;
    };
    std::array<Slot, 11> slots_{};  // levels 0-9 and the default
};

thread_local ThreadStreams t_streams;

}  // namespace

std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < size;) {
        const std::size_t span = std::min(size - done, kZlibSpan);
        crc = crc32(crc, data + done, static_cast<uInt>(span));
        done += span;
    }
    return static_cast<std::uint32_t>(crc);
}

std::size_t RawDeflateBound(std::size_t size) {
    // compressBound holds a zlib header and trailer; a piece's closing empty block takes 5 bytes.
    return compressBound(static_cast<uLong>(size)) + 8;
}

std::uint32_t CombineCrc32(std::uint32_t first, std::uint32_t second, std::size_t secondSize) {
    return static_cast<std::uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

bool RawDeflate(const DeflatePiece& piece, std::uint8_t* out, std::size_t room, std::size_t& made) {
    made = 0;
    z_stream* stream = t_streams.At(piece.level);
    if (!stream) return false;
    if (piece.dictionarySize > 0 &&
        deflateSetDictionary(stream, piece.dictionary, static_cast<uInt>(piece.dictionarySize)) != Z_OK)
        return false;
    std::size_t taken = 0;
    for (;;) {
        if (stream->avail_in == 0 && taken < piece.size) {
            const std::size_t span = std::min(piece.size - taken, kZlibSpan);
            stream->next_in = const_cast<Bytef*>(piece.data + taken);
            stream->avail_in = static_cast<uInt>(span);
            taken += span;
        }
        const std::size_t space = std::min(room - made, kZlibSpan);
        if (space == 0) return false;
        stream->next_out = out + made;
        stream->avail_out = static_cast<uInt>(space);
        const bool all = taken == piece.size && stream->avail_in == 0;
        const int flush = !all ? Z_NO_FLUSH : piece.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int rc = deflate(stream, flush);
        made += space - stream->avail_out;
        if (rc == Z_STREAM_END) return true;
        if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
        if (flush == Z_SYNC_FLUSH && stream->avail_out != 0) return true;
    }
}

}  // namespace xps::host
