// The output package as a zip archive (minizip), written into the output file
// (output_file.h), which is put in place only by Commit. Until then nothing is
// at the output path; Abort and the destructor of an uncommitted writer drop
// what was written.
//
// Entries to deflate are deflated on a few worker threads (a large one in
// pieces at once), a window of them ahead of the archive, which still gets
// every entry in the order added: the bytes depend only on what was added. An
// entry is written by the thread that finds it ready, so a failure to write
// one is reported by a later Add or by Commit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/model/part_content.h"
#include "host/package/output_file.h"
#include "host/package/worker_pool.h"

namespace xps::host {

class ZipWriter {
public:
    // Throws HostError when the output is refused or its file cannot be made.
    explicit ZipWriter(const std::string& outputPath);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void Add(const std::string& item, SharedBytes bytes, EXpsCompressionOptions compression);
    // An entry copied as its source stored it.
    void AddStored(const std::string& item, StoredEntry entry, EXpsCompressionOptions compression);

    void Commit();
    void Abort() noexcept;

    // What the archive's writes met: the FILE and the errno of its first failure.
    struct Stream {
        void* file = nullptr;
        int error = 0;
    };

private:
    struct Piece {
        std::size_t start = 0, size = 0;  // in the entry's bytes
        // The deflated bytes, allocated by the worker that takes the piece:
        // a large entry waiting for the window holds no room for them yet.
        std::unique_ptr<std::uint8_t[]> deflated;
        std::size_t deflatedSize = 0;
        std::uint32_t crc = 0;
    };
    struct Entry {
        std::string item;
        int method = 0;
        int level = 0;
        SharedBytes source;  // the bytes to deflate until they are; then what
                             // the archive gets when they are stored as they are
        std::vector<Piece> pieces;  // none for an entry copied as stored
        std::size_t piecesLeft = 0;
        std::uint64_t size = 0;  // inflated
        std::uint32_t crc = 0;
        std::size_t held = 0;  // bytes counted against the window
        bool ready = false;
        bool failed = false;  // zlib refused
    };

    void Queue(std::shared_ptr<Entry> entry);
    void Deflate(Entry& entry, std::size_t piece) noexcept;
    // Writes the oldest entries that are ready into the archive, on whichever
    // thread finds them so (one at a time); a failure is kept for the next
    // Add or Commit.
    void WriteReady() noexcept;
    void WriteEntry(const Entry& entry);
    void CloseArchive();
    [[noreturn]] void FailWrite(const std::string& what);

    OutputFile output_;
    Stream stream_;
    void* zip_ = nullptr;
    bool done_ = false;

    std::mutex mutex_;
    std::condition_variable written_;  // entries left the window
    std::deque<std::shared_ptr<Entry>> pending_;  // added, not yet in the archive
    std::size_t pendingBytes_ = 0;
    bool writing_ = false;          // a thread is writing entries into the archive
    std::exception_ptr failure_;    // the first failed entry's
    // Last, so that it is joined before what its tasks use goes.
    std::unique_ptr<WorkerPool> deflaters_;
};

}  // namespace xps::host
