/*
 * Checks a memory-backed IStream through its COM interface: seeking, short reads, growth,
 * truncation, statistics, clones, copies and argument errors. The fixture gives each test a new,
 * empty stream, and the helpers work on that one stream. They share its seek position, so order
 * matters: WriteText writes wherever the position stands, Position looks without moving it, and
 * ReadAll rewinds first and leaves it after the bytes it read.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win/stream.h"

namespace {

// Seek takes its distance as a LARGE_INTEGER; building it here lets a test pass a plain signed
// number in the call.
LARGE_INTEGER Move(LONGLONG value) {
    LARGE_INTEGER move;
    move.QuadPart = value;
    return move;
}

class MemoryStreamTest : public ::testing::Test {
protected:
    // With a null handle the call allocates the memory itself, and TRUE ties that memory to the
    // stream's last release. If creation fails, the assertion keeps the test body from running
    // with a null stream.
    void SetUp() override { ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream_), S_OK); }

    // An ASSERT leaves only this helper, not the calling test, so after a failed write the test
    // goes on and its later checks may fail as well.
    void WriteText(const std::string& text) {
        ULONG written = 0;
        ASSERT_EQ(stream_->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
        ASSERT_EQ(written, text.size());
    }
    ULONGLONG Position() {
        // Moving by zero from the current position changes nothing but reports where the stream
        // is.
        ULARGE_INTEGER position{};
        EXPECT_EQ(stream_->Seek(Move(0), STREAM_SEEK_CUR, &position), S_OK);
        return position.QuadPart;
    }
    std::string ReadAll() {
        EXPECT_EQ(stream_->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
        // At most 64 bytes are read, so keep the content of a test within that size. The resize
        // then cuts the text to the bytes the stream says it delivered.
        std::string content(64, '?');
        ULONG read = 0;
        EXPECT_EQ(stream_->Read(content.data(), static_cast<ULONG>(content.size()), &read), S_OK);
        content.resize(read);
        return content;
    }

    CComPtr<IStream> stream_;
};

TEST_F(MemoryStreamTest, SeekFromEveryOrigin) {
    WriteText("0123456789");
    struct Case {
        LONGLONG move;
        DWORD origin;
        HRESULT result;
        ULONGLONG position;  // after the call
    };
    // The cases form a chain in which each starts where the one before it ended. On ten bytes:
    // 0+3=3, 3+2=5, 5-1=4, 10-4=6, 10+5=15. The refused moves would land at -1 (15-16 and 10-11
    // among them) or name an unknown origin, and must leave 15 in place. Adding or reordering
    // cases changes the expected positions.
    const Case cases[] = {
        {3, STREAM_SEEK_SET, S_OK, 3},
        {2, STREAM_SEEK_CUR, S_OK, 5},
        {-1, STREAM_SEEK_CUR, S_OK, 4},
        {-4, STREAM_SEEK_END, S_OK, 6},
        {5, STREAM_SEEK_END, S_OK, 15},  // past the end is allowed
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 15},
        {-16, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 15},
        {-11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 15},
        {0, 3, STG_E_INVALIDFUNCTION, 15},
        {0, STREAM_SEEK_SET, S_OK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.move) + " from " + std::to_string(c.origin));
        ULARGE_INTEGER position{};
        EXPECT_EQ(stream_->Seek(Move(c.move), c.origin, &position), c.result);
        if (SUCCEEDED(c.result)) {
            EXPECT_EQ(position.QuadPart, c.position);
        }
        // Asked again after refused moves as well, where the output of Seek itself is not checked.
        EXPECT_EQ(Position(), c.position);
    }
}

TEST_F(MemoryStreamTest, ReadsAreShortAtTheEnd) {
    WriteText("abcdef");
    ASSERT_EQ(stream_->Seek(Move(4), STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[8] = {};
    // Starts at a value no read here can return, so a count that is never written shows up. From
    // offset 4 of 6 bytes only 2 are left; a short or empty read still returns S_OK, so callers
    // must look at the count to find the end.
    ULONG read = 99;
    EXPECT_EQ(stream_->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, read), "ef");
    EXPECT_EQ(stream_->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(stream_->Seek(Move(100), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream_->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream_->Read(nullptr, 1, &read), STG_E_INVALIDPOINTER);
}

TEST_F(MemoryStreamTest, WritePastTheEndZeroFillsTheGap) {
    WriteText("ab");
    ASSERT_EQ(stream_->Seek(Move(5), STREAM_SEEK_SET, nullptr), S_OK);
    WriteText("z");
    // The length is passed explicitly because a string built from the literal alone would stop at
    // the first zero byte. Offsets 2 to 4 were never written and must read as zero.
    EXPECT_EQ(ReadAll(), std::string("ab\0\0\0z", 6));
    // Overwrite in the middle keeps the size.
    ASSERT_EQ(stream_->Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
    WriteText("XY");
    EXPECT_EQ(ReadAll(), std::string("aXY\0\0z", 6));
}

TEST_F(MemoryStreamTest, SetSizeTruncatesAndExtends) {
    WriteText("abcdef");
    ULARGE_INTEGER size{};
    size.QuadPart = 3;
    ASSERT_EQ(stream_->SetSize(size), S_OK);
    EXPECT_EQ(ReadAll(), "abc");
    // Growing from 3 to 5 must yield two zero bytes, not the "de" that stood there before the cut.
    size.QuadPart = 5;
    ASSERT_EQ(stream_->SetSize(size), S_OK);
    EXPECT_EQ(ReadAll(), std::string("abc\0\0", 5));
}

TEST_F(MemoryStreamTest, StatReportsSizeTypeAndNameByFlag) {
    WriteText("12345");
    STATSTG stat{};
    ASSERT_EQ(stream_->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    ASSERT_NE(stat.pwcsName, nullptr);
    // The caller owns the name and has to free it here, since the next Stat overwrites the
    // pointer.
    CoTaskMemFree(stat.pwcsName);

    ASSERT_EQ(stream_->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_NE(stat.ctime.dwHighDateTime, 0u);
    EXPECT_EQ(stream_->Stat(nullptr, STATFLAG_NONAME), STG_E_INVALIDPOINTER);
}

TEST_F(MemoryStreamTest, CloneSharesContentButNotPosition) {
    WriteText("shared");
    CComPtr<IStream> clone;
    ASSERT_EQ(stream_->Clone(&clone), S_OK);
    // The clone starts where the original was.
    ULARGE_INTEGER position{};
    ASSERT_EQ(clone->Seek(Move(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    ASSERT_EQ(clone->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(Position(), 6u);
    ULONG written = 0;
    // The clone's own position is 0, so this replaces the first letter; the original sees the
    // change because both use the same bytes.
    ASSERT_EQ(clone->Write("S", 1, &written), S_OK);
    EXPECT_EQ(ReadAll(), "Shared");
}

TEST_F(MemoryStreamTest, CopyToMovesBytesAndCounts) {
    WriteText("0123456789");
    ASSERT_EQ(stream_->Seek(Move(2), STREAM_SEEK_SET, nullptr), S_OK);
    CComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
    ULARGE_INTEGER count{}, read{}, written{};
    count.QuadPart = 5;
    ASSERT_EQ(stream_->CopyTo(target, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 5u);
    EXPECT_EQ(written.QuadPart, 5u);
    EXPECT_EQ(Position(), 7u);
    // Five bytes from offset 2 end at 7, which leaves three. The copy stops there and still
    // succeeds, and the target's own position makes the second part follow the first.
    count.QuadPart = 100;  // more than is left
    ASSERT_EQ(stream_->CopyTo(target, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 3u);

    ASSERT_EQ(target->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[16] = {};
    ULONG got = 0;
    ASSERT_EQ(target->Read(buffer, sizeof buffer, &got), S_OK);
    EXPECT_EQ(std::string(buffer, got), "23456789");
}

TEST_F(MemoryStreamTest, CopyToItsOwnCloneDoesNotBlock) {
    WriteText("abc");
    CComPtr<IStream> clone;
    // Cloned before the rewind, so the clone stays at offset 3 while the source goes back to 0.
    // The copy then appends to the very content it reads from, giving six bytes. Null count
    // pointers are accepted.
    ASSERT_EQ(stream_->Clone(&clone), S_OK);
    ASSERT_EQ(stream_->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER count{};
    count.QuadPart = 3;
    ASSERT_EQ(stream_->CopyTo(clone, count, nullptr, nullptr), S_OK);
    EXPECT_EQ(ReadAll(), "abcabc");
}

TEST_F(MemoryStreamTest, InterfacesAndCreationArguments) {
    CComPtr<ISequentialStream> sequential;
    EXPECT_EQ(stream_.QueryInterface(&sequential), S_OK);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(stream_.QueryInterface(&unknown), S_OK);
    void* other = nullptr;
    EXPECT_EQ(stream_->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    IStream* created = nullptr;
    // Serves only as a non-null handle, which is refused; the output pointer must stay null.
    int memory = 0;
    EXPECT_EQ(CreateStreamOnHGlobal(&memory, FALSE, &created), E_INVALIDARG);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, nullptr), E_POINTER);
}

TEST_F(MemoryStreamTest, WritesBeyondTheSizeLimitFail) {
    // Seeking this far is allowed by itself. One byte written at offset 0xFFFFFFFF would make the
    // size 0x100000000, which is refused with a count of 0; SetSize refuses the same size.
    ASSERT_EQ(stream_->Seek(Move(0xFFFFFFFFLL), STREAM_SEEK_SET, nullptr), S_OK);
    ULONG written = 7;
    EXPECT_EQ(stream_->Write("x", 1, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    ULARGE_INTEGER size{};
    size.QuadPart = 0x100000000ULL;
    EXPECT_EQ(stream_->SetSize(size), STG_E_MEDIUMFULL);
}

}  // namespace
