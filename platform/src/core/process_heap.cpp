// The process heap. Each block carries its size in a header in front of it, so
// HeapSize can answer and HeapReAlloc can zero what it adds.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "win/winbase.h"

namespace {

// 16 bytes keep the blocks as aligned as malloc's.
struct alignas(16) BlockHeader {
    SIZE_T size;
};
constexpr SIZE_T kHeaderSize = sizeof(BlockHeader);
constexpr SIZE_T kMaxBlockSize = std::numeric_limits<SIZE_T>::max() / 2 - kHeaderSize;

int gProcessHeapTag;

bool IsProcessHeap(HANDLE heap) { return heap == static_cast<HANDLE>(&gProcessHeapTag); }

BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(
        const_cast<char*>(static_cast<const char*>(block)) - kHeaderSize);
}

void* BlockOf(BlockHeader* header) { return reinterpret_cast<char*>(header) + kHeaderSize; }

}  // namespace

extern "C" {

HANDLE GetProcessHeap() { return static_cast<HANDLE>(&gProcessHeapTag); }

void* HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    if (!IsProcessHeap(hHeap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (dwBytes > kMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* raw = (dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(1, kHeaderSize + dwBytes)
                                             : std::malloc(kHeaderSize + dwBytes);
    if (!raw) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(raw);
    header->size = dwBytes;
    return BlockOf(header);
}

void* HeapReAlloc(HANDLE hHeap, DWORD dwFlags, void* lpMem, SIZE_T dwBytes) {
    if (!IsProcessHeap(hHeap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpMem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BlockHeader* header = HeaderOf(lpMem);
    const SIZE_T oldSize = header->size;
    if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
        // Only shrinking can be done without moving the block.
        if (dwBytes > oldSize) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        header->size = dwBytes;
        return lpMem;
    }
    if (dwBytes > kMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, kHeaderSize + dwBytes));
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    moved->size = dwBytes;
    if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > oldSize)
        std::memset(static_cast<char*>(BlockOf(moved)) + oldSize, 0, dwBytes - oldSize);
    return BlockOf(moved);
}

BOOL HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, void* lpMem) {
    if (!IsProcessHeap(hHeap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpMem) std::free(HeaderOf(lpMem));
    return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD /*dwFlags*/, const void* lpMem) {
    if (!IsProcessHeap(hHeap) || !lpMem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    return HeaderOf(lpMem)->size;
}

}  // extern "C"
