// The preview record stream as its reader sees it: every number a 32-bit
// little-endian value; codes are 0x1000000x and 0x1000001x, far above any
// byte count, which is how a reader tells a count from a code.
#pragma once

#include <cstdint>

namespace xps::preview_receive {

inline constexpr std::uint32_t kStreamVersion = 0x00000010;

inline constexpr std::uint32_t kXpsDocumentRecord = 0x10000001;
inline constexpr std::uint32_t kSequenceRecord = 0x10000002;
inline constexpr std::uint32_t kDocumentRecord = 0x10000003;
inline constexpr std::uint32_t kPageRecord = 0x10000004;
inline constexpr std::uint32_t kThumbnailRecord = 0x10000005;
inline constexpr std::uint32_t kPrintTicketRecord = 0x10000006;
inline constexpr std::uint32_t kFontRecord = 0x10000007;
inline constexpr std::uint32_t kImageRecord = 0x10000008;
inline constexpr std::uint32_t kColorProfileRecord = 0x10000009;
inline constexpr std::uint32_t kResourceDictionaryRecord = 0x1000000A;
inline constexpr std::uint32_t kStreamStart = 0x1000000B;
inline constexpr std::uint32_t kXpsDocumentEnd = 0x1000000C;
inline constexpr std::uint32_t kSequenceEnd = 0x1000000D;
inline constexpr std::uint32_t kDocumentEnd = 0x1000000E;
inline constexpr std::uint32_t kPageEnd = 0x1000000F;
inline constexpr std::uint32_t kStreamEnd = 0x10000016;
inline constexpr std::uint32_t kPartAlreadySent = 0x10000017;
inline constexpr std::uint32_t kPartNew = 0x10000018;
inline constexpr std::uint32_t kJobEnd = 0x10000019;
inline constexpr std::uint32_t kJobAbort = 0x1000001A;

// Values from this one on are codes, never counts.
inline constexpr std::uint32_t kFirstCode = 0x10000000;

}  // namespace xps::preview_receive
