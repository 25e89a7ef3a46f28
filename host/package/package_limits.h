// The bounds a package must keep to be read. They stop a hostile package from
// making the reader allocate or inflate without end; every part is inflated
// whole into memory when a stream of it is first read, so a part's bound is
// also the reader's memory bound per part.
#pragma once

#include <cstdint>

namespace xps::host {

struct PackageLimits {
    // Inflated size of one part (all its pieces together).
    std::uint64_t maxPartSize = 256ull << 20;
    // Inflated size of all entries together.
    std::uint64_t maxTotalSize = 2ull << 30;
    // Entries in the archive.
    std::uint64_t maxEntries = 200000;
    // An entry that inflates to more than `ratioFloor` bytes may not inflate to
    // more than `maxRatio` times its compressed size: deflate reaches about
    // 1000:1 only on degenerate data, real page markup and images stay far below.
    std::uint64_t ratioFloor = 1ull << 20;
    std::uint64_t maxRatio = 200;
};

}  // namespace xps::host
