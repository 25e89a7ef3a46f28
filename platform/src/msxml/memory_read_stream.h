// A read-only, seekable IStream over bytes in memory: what a document hands
// out when asked for IStream (its markup as UTF-8).
#pragma once

#include <memory>
#include <string>

#include "com_support.h"
#include "win/stream.h"

namespace xps::msxml {

// Each object is one cursor over the string. Nothing here locks the position, so two threads that
// read through the same object must take turns; separate clones do not share a position.
class CMemoryReadStream final : public ComObject<IStream, ISequentialStream> {
public:
    explicit CMemoryReadStream(std::shared_ptr<const std::string> bytes, ULONGLONG position = 0)
        : bytes_(std::move(bytes)), position_(position) {}

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                   ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT Clone(IStream** ppstm) override;

private:
    // Private, so the object cannot live on the stack or be deleted from outside; its life ends
    // through its reference count.
    ~CMemoryReadStream() override = default;

    // Shared with clones and kept alive by whichever stream lasts longest.
    std::shared_ptr<const std::string> bytes_;
    // Byte offset of the next read, which may lie beyond the end of the string.
    ULONGLONG position_;
};

}  // namespace xps::msxml
