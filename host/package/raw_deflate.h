// An entry's bytes deflated raw (no zlib header, as a zip entry holds them),
// whole or in pieces, and their CRC-32. Each thread keeps one zlib stream per
// level and resets it for the next piece, so that a piece does not set up and
// free zlib's buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/model/part_content.h"

namespace xps::host {

// Room enough for the raw deflate of `size` bytes.
std::size_t RawDeflateBound(std::size_t size);

// A piece of an entry's bytes, deflated on its own so that the pieces of a
// large entry can be deflated at once: joined in order they make the entry's
// deflate stream. A piece after the first takes the bytes before it as its
// dictionary, so that the joins cost almost nothing in size.
struct DeflatePiece {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    const std::uint8_t* dictionary = nullptr;
    std::size_t dictionarySize = 0;
    int level = 0;      // zlib's (Z_DEFAULT_COMPRESSION or 0-9)
    bool last = true;  // ends the stream; the others end on a byte boundary
};

// Deflates into `out` (`room` bytes). False when zlib refuses (out of memory)
// or the room is too small.
bool RawDeflate(const DeflatePiece& piece, std::uint8_t* out, std::size_t room, std::size_t& made);

// The CRC-32 of two pieces joined, from theirs.
std::uint32_t CombineCrc32(std::uint32_t first, std::uint32_t second, std::size_t secondSize);

// The CRC-32 of bytes of any size.
std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t size);

}  // namespace xps::host
