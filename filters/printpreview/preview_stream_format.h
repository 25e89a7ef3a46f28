// The record stream that carries a job to the preview application. Every
// number is a 32-bit little-endian value. A reader tells a text's byte count or
// a block's byte count from a record code by its value: all codes are
// 0x1000000x or 0x1000001x, far above any count the stream carries.
#pragma once

#include "win/types.h"

namespace xps::preview {

// The first value after the connection.
inline constexpr DWORD kStreamVersion = 0x00000010;

// Structure records and their ends.
inline constexpr DWORD kRecordXpsDocument = 0x10000001;
inline constexpr DWORD kRecordSequence = 0x10000002;
inline constexpr DWORD kRecordDocument = 0x10000003;
inline constexpr DWORD kRecordPage = 0x10000004;
inline constexpr DWORD kEndXpsDocument = 0x1000000C;
inline constexpr DWORD kEndSequence = 0x1000000D;
inline constexpr DWORD kEndDocument = 0x1000000E;
inline constexpr DWORD kEndPage = 0x1000000F;

// Resource records: the part reference, then (for a new part) the rest.
inline constexpr DWORD kRecordThumbnail = 0x10000005;
inline constexpr DWORD kRecordPrintTicket = 0x10000006;
inline constexpr DWORD kRecordFont = 0x10000007;
inline constexpr DWORD kRecordImage = 0x10000008;
inline constexpr DWORD kRecordColorProfile = 0x10000009;
inline constexpr DWORD kRecordResourceDictionary = 0x1000000A;

// A part stream: compression option, kStreamStart, counted blocks, kStreamEnd.
inline constexpr DWORD kStreamStart = 0x1000000B;
inline constexpr DWORD kStreamEnd = 0x10000016;

// After a part reference's URI: already sent, or new (its content follows).
inline constexpr DWORD kPartAlreadySent = 0x10000017;
inline constexpr DWORD kPartNew = 0x10000018;

// The job's last record.
inline constexpr DWORD kJobEnd = 0x10000019;
inline constexpr DWORD kJobAbort = 0x1000001A;

// Part streams are read and sent in blocks of at most this many bytes.
inline constexpr DWORD kStreamBlockBytes = 0x10000;

}  // namespace xps::preview
