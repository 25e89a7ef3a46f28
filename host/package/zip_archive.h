// The source package as a zip archive (minizip). Opening reads and checks the
// central directory and every entry's local header, and keeps where each
// entry's data starts; minizip's handle is closed then. Entry data is read
// with pread, by any number of threads at once; inflation happens with zlib,
// checked against the sizes and CRC the directory declares.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/part_content.h"
#include "host/package/name_arena.h"
#include "host/package/package_limits.h"

namespace xps::host {

// One for each entry of the archive, held for the whole job: kept small.
struct ZipEntry {
    std::string_view item;  // the name as the archive holds it (in the archive's arena)
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0;  // where the stored bytes start in the file
    std::uint32_t crc = 0;
    std::uint8_t method = 0;  // 0 stored, 8 deflated
    std::uint8_t level = 0;   // deflate level hint of the flag bits: 0 normal, 1 maximum, 2 fast, 3 fastest
};

class ZipArchive {
public:
    // Throws HostError with one line naming what is wrong.
    static std::shared_ptr<ZipArchive> Open(const std::string& path, const PackageLimits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& Path() const { return path_; }
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // The entry's bytes as stored (deflated or not).
    Bytes ReadStored(std::size_t index) const;
    // The entry inflated and checked; appended to `out`.
    void ReadInflated(std::size_t index, Bytes& out) const;
    // The entry's bytes as stored, checked by inflating them (nothing kept):
    // a damaged entry is not copied on as if it were sound.
    Bytes ReadStoredChecked(std::size_t index) const;

private:
    ZipArchive(std::string path, int file, std::uint64_t fileSize);
    void ReadDirectory(void* handle, const PackageLimits& limits);
    // Inflates `stored` in chunks to `sink`, checked against the declared size and CRC.
    void Inflate(std::size_t index, const Bytes& stored,
                 const std::function<void(const std::uint8_t*, std::size_t)>& sink) const;

    std::string path_;
    int file_;
    std::uint64_t fileSize_;
    NameArena names_;
    std::vector<ZipEntry> entries_;
};

}  // namespace xps::host
