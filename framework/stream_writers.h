// Writing heap text as UTF-8 into part streams, and PrintTicket parts.
#pragma once

#include "framework/heap_text.h"
#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {

// Writes all of bytes through WriteBytes; a write that takes fewer bytes than
// given fails with STG_E_MEDIUMFULL.
HRESULT WriteAllBytes(IPrintWriteStream* stream, const void* bytes, ULONG count) noexcept;

// The text as UTF-8 in one WriteBytes call. No text or stream: E_POINTER; the
// empty text writes nothing and succeeds.
HRESULT WriteUtf8ToPrintStream(HeapText* text, IPrintWriteStream* stream) noexcept;

// The same into an IStream; here the empty text fails with E_FAIL.
HRESULT WriteUtf8ToStream(HeapText* text, IStream* stream) noexcept;

// The XML declaration followed directly by the ticket's document element as
// markup. No ticket or stream: E_POINTER; a document without an element: E_FAIL.
// The caller closes the stream.
HRESULT WriteTicketXml(IXMLDOMDocument2* ticket, IPrintWriteStream* stream) noexcept;

}  // namespace xps
