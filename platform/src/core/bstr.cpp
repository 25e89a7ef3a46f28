// BSTR: a 4-byte byte count, the UTF-16 text, a 2-byte terminator. The pointer
// handed out is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "win/oleauto.h"

namespace {

constexpr SIZE_T kPrefixSize = sizeof(std::uint32_t);
constexpr SIZE_T kTerminatorSize = sizeof(OLECHAR);
// The byte count must fit its 4-byte prefix, with room for the whole block.
constexpr SIZE_T kMaxByteLength = std::numeric_limits<std::uint32_t>::max() - kPrefixSize -
                                  kTerminatorSize;

// A block for byteLength bytes of text, zeroed; null when too large or out of memory.
BSTR AllocateBytes(SIZE_T byteLength) {
    if (byteLength > kMaxByteLength) return nullptr;
    auto* block = static_cast<unsigned char*>(
        std::calloc(1, kPrefixSize + byteLength + kTerminatorSize));
    if (!block) return nullptr;
    const auto count = static_cast<std::uint32_t>(byteLength);
    std::memcpy(block, &count, sizeof count);
    return reinterpret_cast<BSTR>(block + kPrefixSize);
}

std::uint32_t ByteCountOf(BSTR text) {
    std::uint32_t count;
    std::memcpy(&count, reinterpret_cast<const unsigned char*>(text) - kPrefixSize, sizeof count);
    return count;
}

SIZE_T LengthOf(const OLECHAR* text) {
    SIZE_T length = 0;
    while (text[length] != 0) ++length;
    return length;
}

BSTR AllocateChars(const OLECHAR* source, SIZE_T length) {
    if (length > kMaxByteLength / sizeof(OLECHAR)) return nullptr;
    BSTR text = AllocateBytes(length * sizeof(OLECHAR));
    if (text && source && length) std::memcpy(text, source, length * sizeof(OLECHAR));
    return text;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz) return nullptr;
    return AllocateChars(psz, LengthOf(psz));
}

// A null source gives text of the length asked for; it is zeroed here.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) { return AllocateChars(strIn, ui); }

BSTR SysAllocStringByteLen(const char* psz, UINT len) {
    BSTR text = AllocateBytes(len);
    if (text && psz && len) std::memcpy(text, psz, len);
    return text;
}

void SysFreeString(BSTR bstrString) {
    if (bstrString) std::free(reinterpret_cast<unsigned char*>(bstrString) - kPrefixSize);
}

UINT SysStringLen(BSTR pbstr) {
    return pbstr ? ByteCountOf(pbstr) / static_cast<UINT>(sizeof(OLECHAR)) : 0;
}

UINT SysStringByteLen(BSTR bstr) { return bstr ? ByteCountOf(bstr) : 0; }

// The new text is built before the old one is freed, so psz may point into it.
BOOL SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) return FALSE;
    BSTR replacement = AllocateChars(psz, psz ? LengthOf(psz) : 0);
    if (!replacement) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = replacement;
    return TRUE;
}

}  // extern "C"
