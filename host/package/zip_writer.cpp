#include "host/package/zip_writer.h"

#include <fcntl.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "host/model/host_error.h"
#include "host/package/raw_deflate.h"

namespace xps::host {

namespace {

// 1980-01-01 00:00 for every entry: the output depends only on the job.
constexpr uLong kDosDate = (1u << 21) | (1u << 16);

// Deflating ahead of the archive: a few threads, and at most this many
// entries (or bytes of their input) held between Add and the archive.
constexpr unsigned kDeflateThreads = 3;
constexpr std::size_t kWindowEntries = 12;
constexpr std::size_t kWindowBytes = std::size_t{16} << 20;
// A larger entry is deflated in pieces of this size, at once; each piece
// after the first takes the last bytes before it (deflate's window) as its
// dictionary.
constexpr std::size_t kDeflatePiece = std::size_t{1} << 20;
constexpr std::size_t kDictionaryBytes = std::size_t{32} << 10;

// minizip's file functions on the output's FILE, keeping the errno of the
// first failed call so that the line can say what the disk said.
using Stream = ZipWriter::Stream;

FILE* FileOf(voidpf stream) { return static_cast<FILE*>(static_cast<Stream*>(stream)->file); }

void Note(voidpf stream) {
    auto* state = static_cast<Stream*>(stream);
    if (state->error == 0) state->error = errno != 0 ? errno : EIO;
}

voidpf OpenGivenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
    const std::size_t got = std::fread(buffer, 1, size, FileOf(stream));
    if (got != size && std::ferror(FileOf(stream))) Note(stream);
    return static_cast<uLong>(got);
}

uLong WriteStream(voidpf, voidpf stream, const void* buffer, uLong size) {
    errno = 0;
    const std::size_t put = std::fwrite(buffer, 1, size, FileOf(stream));
    if (put != size) Note(stream);
    return static_cast<uLong>(put);
}

ZPOS64_T TellStream(voidpf, voidpf stream) {
    const off_t at = ftello(FileOf(stream));
    if (at < 0) {
        Note(stream);
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at);
}

long SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    errno = 0;
    if (fseeko(FileOf(stream), static_cast<off_t>(offset), whence) != 0) {
        Note(stream);
        return -1;
    }
    return 0;
}

int CloseStream(voidpf, voidpf stream) {
    auto* state = static_cast<Stream*>(stream);
    errno = 0;
    const int rc = std::fclose(FileOf(stream));
    state->file = nullptr;
    if (rc != 0) Note(stream);
    return rc;
}

int StreamError(voidpf, voidpf stream) {
    return static_cast<Stream*>(stream)->error != 0 || (FileOf(stream) && std::ferror(FileOf(stream))) ? 1 : 0;
}

int LevelOf(EXpsCompressionOptions compression) {
    switch (compression) {
        case Compression_Small: return 9;
        case Compression_Fast: return 1;
        default: return Z_DEFAULT_COMPRESSION;
    }
}

zip_fileinfo EntryInfo() {
    zip_fileinfo info{};
    info.dosDate = kDosDate;
    return info;
}

// Item names are UTF-8; a name beyond ASCII says so (flag bit 11), since
// readers otherwise take it as code page 437.
uLong NameFlags(const std::string& item) {
    for (char c : item)
        if (static_cast<unsigned char>(c) >= 0x80) return 0x800;
    return 0;
}

int OpenEntry(void* zip, const std::string& item, int method, int level, int raw, int zip64) {
    const zip_fileinfo info = EntryInfo();
    return zipOpenNewFileInZip4_64(zip, item.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, raw,
                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, NameFlags(item),
                                   zip64);
}

}  // namespace

ZipWriter::ZipWriter(const std::string& outputPath) : output_(outputPath) {
    const int fd = dup(output_.Descriptor());
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd);
        Fail(E_OUTOFMEMORY, "cannot write " + output_.Target());
    }
    stream_.file = file;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenGivenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell64_file = TellStream;
    functions.zseek64_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = StreamError;
    functions.opaque = &stream_;
    zip_ = zipOpen2_64(output_.Target().c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip_) {
        std::fclose(file);
        output_.Abort();
        Fail(STG_E_WRITEFAULT, "cannot start the zip archive " + output_.Target());
    }
}

void ZipWriter::FailWrite(const std::string& what) {
    if (stream_.error != 0) Fail(ResultOfErrno(stream_.error), what + ": " + DescribeErrno(stream_.error));
    Fail(STG_E_WRITEFAULT, what);
}

ZipWriter::~ZipWriter() {
    if (!done_) Abort();
}

void ZipWriter::Add(const std::string& item, SharedBytes bytes, EXpsCompressionOptions compression) {
    auto entry = std::make_shared<Entry>();
    entry->item = item;
    entry->method = compression == Compression_NotCompressed ? 0 : Z_DEFLATED;
    entry->level = LevelOf(compression);
    entry->size = bytes->size();
    // Stored bytes need only their CRC: one piece.
    const std::size_t pieceSize = entry->method == 0 ? std::max<std::size_t>(bytes->size(), 1) : kDeflatePiece;
    for (std::size_t start = 0; start == 0 || start < bytes->size(); start += pieceSize) {
        Piece& piece = entry->pieces.emplace_back();
        piece.start = start;
        piece.size = std::min(pieceSize, bytes->size() - start);
    }
    entry->piecesLeft = entry->pieces.size();
    entry->source = std::move(bytes);
    Queue(std::move(entry));
}

void ZipWriter::AddStored(const std::string& item, StoredEntry entry, EXpsCompressionOptions compression) {
    auto stored = std::make_shared<Entry>();
    stored->item = item;
    stored->method = entry.method;
    stored->level = LevelOf(compression);
    stored->size = entry.size;
    stored->crc = entry.crc;
    stored->source = std::make_shared<const Bytes>(std::move(entry.compressed));
    stored->ready = true;
    Queue(std::move(stored));
}

void ZipWriter::Queue(std::shared_ptr<Entry> entry) {
    if (done_) Fail(E_UNEXPECTED, "the package was already finished");
    const bool deflate = !entry->ready;
    if (deflate && !deflaters_) {
        const unsigned cores = std::thread::hardware_concurrency();
        deflaters_ = std::make_unique<WorkerPool>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kDeflateThreads));
    }
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] {
            return failure_ || (pending_.size() < kWindowEntries && pendingBytes_ < kWindowBytes);
        });
        if (failure_) std::rethrow_exception(failure_);
        entry->held = entry->source->size();
        pendingBytes_ += entry->held;
        pending_.push_back(entry);
    }
    if (!deflate) return WriteReady();
    for (std::size_t piece = 0; piece < entry->pieces.size(); ++piece)
        deflaters_->Post([this, entry, piece] {
            Deflate(*entry, piece);
            WriteReady();
        });
}

void ZipWriter::Deflate(Entry& entry, std::size_t index) noexcept {
    Piece& piece = entry.pieces[index];
    const std::uint8_t* bytes = entry.source->data();
    const std::uint32_t crc = Crc32Of(bytes + piece.start, piece.size);
    bool ok = true;
    std::size_t made = 0;
    if (entry.method != 0) {
        DeflatePiece input{bytes + piece.start, piece.size, nullptr, 0, entry.level, index + 1 == entry.pieces.size()};
        input.dictionarySize = std::min(piece.start, kDictionaryBytes);
        input.dictionary = bytes + piece.start - input.dictionarySize;
        const std::size_t room = RawDeflateBound(piece.size);
        // Left unset: the pages deflate does not write stay unused.
        piece.deflated.reset(new (std::nothrow) std::uint8_t[room]);
        ok = piece.deflated && RawDeflate(input, piece.deflated.get(), room, made);
    }
    std::lock_guard lock(mutex_);
    piece.crc = crc;
    piece.deflatedSize = made;
    if (!ok) entry.failed = true;
    if (--entry.piecesLeft > 0) return;
    entry.crc = entry.pieces[0].crc;
    for (std::size_t i = 1; i < entry.pieces.size(); ++i)
        entry.crc = CombineCrc32(entry.crc, entry.pieces[i].crc, entry.pieces[i].size);
    if (entry.method != 0) entry.source.reset();
    entry.ready = true;
}

void ZipWriter::WriteReady() noexcept {
    std::unique_lock lock(mutex_);
    if (writing_) return;  // the thread that writes sees this entry too
    writing_ = true;
    while (!failure_ && !pending_.empty() && pending_.front()->ready) {
        const std::shared_ptr<Entry> entry = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            WriteEntry(*entry);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        pendingBytes_ -= entry->held;
        if (failure) failure_ = failure;
    }
    writing_ = false;
    lock.unlock();
    written_.notify_all();
}

void ZipWriter::WriteEntry(const Entry& entry) {
    const std::string& item = entry.item;
    if (entry.failed) Fail(E_OUTOFMEMORY, "cannot compress " + item + " for " + output_.Target());
    const bool deflated = entry.method != 0 && !entry.pieces.empty();
    std::size_t stored = deflated ? 0 : entry.source->size();
    if (deflated)
        for (const Piece& piece : entry.pieces) stored += piece.deflatedSize;
    const int zip64 = entry.size >= 0xFFFFFFFFu || stored >= 0xFFFFFFFFu ? 1 : 0;
    if (OpenEntry(zip_, item, entry.method, entry.level, 1, zip64) != ZIP_OK)
        FailWrite("cannot add " + item + " to " + output_.Target());
    auto put = [&](const std::uint8_t* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const std::size_t chunk = std::min<std::size_t>(size - done, 1u << 24);
            if (zipWriteInFileInZip(zip_, data + done, static_cast<unsigned>(chunk)) != ZIP_OK) {
                zipCloseFileInZipRaw64(zip_, entry.size, entry.crc);
                FailWrite("cannot write " + item + " to " + output_.Target());
            }
            done += chunk;
        }
    };
    if (!deflated) put(entry.source->data(), entry.source->size());
    else
        for (const Piece& piece : entry.pieces) put(piece.deflated.get(), piece.deflatedSize);
    if (zipCloseFileInZipRaw64(zip_, entry.size, entry.crc) != ZIP_OK)
        FailWrite("cannot finish " + item + " in " + output_.Target());
}

void ZipWriter::CloseArchive() {
    if (!zip_) return;
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return failure_ || (pending_.empty() && !writing_); });
        if (failure_) std::rethrow_exception(failure_);
    }
    deflaters_.reset();
    const int rc = zipClose(zip_, nullptr);
    zip_ = nullptr;
    if (rc != ZIP_OK) FailWrite("cannot finish " + output_.Target());
}

void ZipWriter::Commit() {
    if (done_) Fail(E_UNEXPECTED, "the package was already finished");
    try {
        CloseArchive();
        output_.Commit();
    } catch (...) {
        Abort();
        throw;
    }
    done_ = true;
}

void ZipWriter::Abort() noexcept {
    if (done_) return;
    done_ = true;
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
        pendingBytes_ = 0;
    }
    deflaters_.reset();
    if (zip_) {
        zipClose(zip_, nullptr);
        zip_ = nullptr;
    }
    if (stream_.file) std::fclose(static_cast<FILE*>(stream_.file));
    stream_.file = nullptr;
    output_.Abort();
}

}  // namespace xps::host
