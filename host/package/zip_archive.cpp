#include "host/package/zip_archive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "host/model/host_error.h"
#include "host/model/package_rules.h"

namespace xps::host {

namespace {

constexpr std::size_t kMaxItemName = 4096;
// Encrypted data, strong encryption, a masked (encrypted) central directory.
constexpr unsigned kFlagsEncrypted = 0x1 | 0x40 | 0x2000;
// Patched data: deltas against a file the archive does not hold.
constexpr unsigned kFlagPatched = 0x20;

std::string Quoted(std::string_view item) { return "\"" + std::string(item) + "\""; }

}  // namespace

// Entries are held for the whole job, one for each: a field more is paid for
// every entry of a package.
static_assert(sizeof(ZipEntry) <= 48);

ZipArchive::ZipArchive(std::string path, int file, std::uint64_t fileSize)
    : path_(std::move(path)), file_(file), fileSize_(fileSize) {}

ZipArchive::~ZipArchive() {
    if (file_ >= 0) close(file_);
}

std::shared_ptr<ZipArchive> ZipArchive::Open(const std::string& path, const PackageLimits& limits) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        Fail(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), path + ": cannot open: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), path + ": not a regular file");
    if (access(path.c_str(), R_OK) != 0) Fail(E_ACCESSDENIED, path + ": cannot open: " + std::strerror(errno));
    // Entry data is read with pread on a descriptor of its own (threads read
    // at once, and minizip would copy and checksum it byte by byte); it must
    // be the file minizip reads the directory of.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) Fail(E_ACCESSDENIED, path + ": cannot open: " + std::strerror(errno));
    struct stat opened {};
    if (fstat(file, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        close(file);
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), path + ": changed while it was opened");
    }
    std::shared_ptr<ZipArchive> archive(new ZipArchive(path, file, static_cast<std::uint64_t>(opened.st_size)));
    // minizip is needed only to read the directory and the local headers.
    std::unique_ptr<void, int (*)(unzFile)> handle(unzOpen64(path.c_str()), unzClose);
    if (!handle) Fail(kBadPackage, path + ": not a zip archive, or truncated (no readable central directory)");
    archive->ReadDirectory(handle.get(), limits);
    return archive;
}

void ZipArchive::ReadDirectory(void* handle, const PackageLimits& limits) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(handle, &global) != UNZ_OK)
        Fail(kBadPackage, path_ + ": cannot read the zip directory");
    if (global.number_entry > limits.maxEntries)
        Fail(kBadPackage, path_ + ": holds " + std::to_string(global.number_entry) +
                              " entries, more than the limit of " + std::to_string(limits.maxEntries));
    entries_.reserve(static_cast<std::size_t>(global.number_entry));
    std::uint64_t total = 0;
    int rc = unzGoToFirstFile(handle);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char name[kMaxItemName + 1] = {};
        if (unzGetCurrentFileInfo64(handle, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(kBadPackage, path_ + ": damaged zip directory");
        if (info.size_filename > kMaxItemName)
            Fail(kBadPackage, path_ + ": an entry name is longer than " + std::to_string(kMaxItemName) + " bytes");
        ZipEntry entry;
        entry.item = std::string_view(name, info.size_filename);
        if (entry.item.find('\0') != std::string_view::npos)
            Fail(kBadPackage, path_ + ": an entry name holds a NUL character" + rule::Tag(rule::kItemNameMapping));
        entry.compressedSize = info.compressed_size;
        entry.size = info.uncompressed_size;
        entry.crc = static_cast<std::uint32_t>(info.crc);
        entry.level = static_cast<std::uint8_t>((info.flag >> 1) & 3);
        const std::string what = path_ + ": entry " + Quoted(entry.item);
        if (info.flag & kFlagsEncrypted)
            Fail(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), what + " is encrypted" + rule::Tag(rule::kNoEncryption));
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            Fail(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                 what + " uses compression method " + std::to_string(info.compression_method) +
                     ", not stored or deflated" + rule::Tag(rule::kCompressionMethod));
        entry.method = static_cast<std::uint8_t>(info.compression_method);
        if (info.flag & kFlagPatched)
            Fail(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                 what + " holds patched data, which only its base file could restore" +
                     rule::Tag(rule::kCompressionMethod));
        if (entry.method == 0 && entry.compressedSize != entry.size)
            Fail(kBadPackage, what + " is stored but its two declared sizes differ");
        if (entry.compressedSize > fileSize_)
            Fail(kBadPackage, what + " declares more compressed bytes than the file holds (truncated?)");
        if (entry.size > limits.maxPartSize)
            Fail(kBadPackage, what + " declares " + std::to_string(entry.size) +
                                  " bytes, more than the part limit of " + std::to_string(limits.maxPartSize));
        if (entry.size > limits.ratioFloor &&
            entry.size / (entry.compressedSize ? entry.compressedSize : 1) > limits.maxRatio)
            Fail(kBadPackage, what + " inflates " + std::to_string(entry.size) + " bytes from " +
                                  std::to_string(entry.compressedSize) + " (a zip bomb?)");
        total += entry.size;
        if (total > limits.maxTotalSize)
            Fail(kBadPackage, path_ + ": entries declare more than the package limit of " +
                                  std::to_string(limits.maxTotalSize) + " bytes in all");
        // The local header must agree with the directory, and the data must fit
        // in the file: a cut archive is refused here rather than mid-job. Where
        // the data starts is kept, so that reads need neither minizip nor a lock.
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(handle, &method, &level, 1) != UNZ_OK)
            Fail(kBadPackage, what + ": damaged local header");
        const ZPOS64_T dataStart = unzGetCurrentFileZStreamPos64(handle);
        unzCloseCurrentFile(handle);
        if (dataStart > fileSize_ || entry.compressedSize > fileSize_ - dataStart)
            Fail(kBadPackage, what + ": its data runs past the end of the file (truncated archive)");
        entry.dataOffset = static_cast<std::uint64_t>(dataStart);

        entry.item = names_.Add(entry.item);
        entries_.push_back(entry);
        rc = unzGoToNextFile(handle);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) Fail(kBadPackage, path_ + ": damaged zip directory");
}

Bytes ZipArchive::ReadStored(std::size_t index) const {
    const ZipEntry& entry = entries_.at(index);
    const std::string what = path_ + ": entry " + Quoted(entry.item);
    Bytes out(static_cast<std::size_t>(entry.compressedSize));
    const std::uint64_t at = entry.dataOffset;
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 24);
        const ssize_t n = at + done >= fileSize_ ? 0 : pread(file_, out.data() + done, chunk, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(kBadPackage, what + ": cannot read its data (truncated archive?)");
        done += static_cast<std::size_t>(n);
    }
    return out;
}

void ZipArchive::Inflate(std::size_t index, const Bytes& stored,
                         const std::function<void(const std::uint8_t*, std::size_t)>& sink) const {
    const ZipEntry& entry = entries_.at(index);
    const std::string what = path_ + ": entry " + Quoted(entry.item);
    uLong crc = crc32_z(0L, nullptr, 0);
    if (entry.method == 0) {
        crc = crc32_z(crc, stored.data(), stored.size());
        sink(stored.data(), stored.size());
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) Fail(E_OUTOFMEMORY, what + ": cannot start inflating");
        std::unique_ptr<z_stream, int (*)(z_streamp)> guard(&z, inflateEnd);
        std::uint8_t chunk[64 * 1024];
        std::size_t inLeft = stored.size();
        std::uint64_t produced = 0;
        z.next_in = const_cast<Bytef*>(stored.data());
        int zrc = Z_OK;
        while (zrc != Z_STREAM_END) {
            if (z.avail_in == 0 && inLeft > 0) {
                z.avail_in = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
                inLeft -= z.avail_in;
            }
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            zrc = inflate(&z, Z_NO_FLUSH);
            if (zrc == Z_DATA_ERROR || zrc == Z_NEED_DICT || zrc == Z_MEM_ERROR)
                Fail(kBadPackage, what + ": damaged deflate data");
            const std::size_t got = sizeof chunk - z.avail_out;
            // The declared size bounds what is inflated, whatever the data says.
            if (got > entry.size - produced)
                Fail(kBadPackage, what + " inflates to more than its declared " + std::to_string(entry.size) +
                                      " bytes");
            produced += got;
            crc = crc32_z(crc, chunk, got);
            sink(chunk, got);
            if (zrc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0) break;
        }
        if (zrc != Z_STREAM_END) Fail(kBadPackage, what + ": deflate data ends early (truncated?)");
        if (produced != entry.size)
            Fail(kBadPackage, what + " inflates to " + std::to_string(produced) + " bytes, not its declared " +
                                  std::to_string(entry.size));
    }
    if (static_cast<std::uint32_t>(crc) != entry.crc) Fail(kBadPackage, what + ": CRC mismatch (damaged data)");
}

void ZipArchive::ReadInflated(std::size_t index, Bytes& out) const {
    const Bytes stored = ReadStored(index);
    out.reserve(out.size() + static_cast<std::size_t>(entries_.at(index).size));
    Inflate(index, stored, [&](const std::uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); });
}

Bytes ZipArchive::ReadStoredChecked(std::size_t index) const {
    Bytes stored = ReadStored(index);
    Inflate(index, stored, [](const std::uint8_t*, std::size_t) {});
    return stored;
}

}  // namespace xps::host
