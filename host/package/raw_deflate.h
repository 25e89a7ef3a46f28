// An entry's bytes deflated raw (no zlib header, as a zip entry holds them),
// and their CRC-32. Each thread keeps one zlib stream per level and resets
// it for the next entry, so that an entry does not set up and free zlib's
// buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/model/part_content.h"

namespace xps::host {

// Room enough for the raw deflate of `size` bytes.
std::size_t RawDeflateBound(std::size_t size);

// Deflates into `out` (`room` bytes); `level` is zlib's (Z_DEFAULT_COMPRESSION
// or 0-9). False when zlib refuses (out of memory) or the room is too small.
bool RawDeflate(const std::uint8_t* data, std::size_t size, int level, std::uint8_t* out, std::size_t room,
                std::size_t& made);

// The CRC-32 of bytes of any size.
std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t size);

}  // namespace xps::host
