// The write stream of a new part or of a page being rewritten: bytes gather in
// memory and become the part's content at Close, so the old content stays
// readable until then. A stream released without Close changes nothing.
#pragma once

#include <functional>

#include "host/model/host_interfaces.h"
#include "host/model/part_content.h"
#include "win/filterpipeline.h"

namespace xps::host {

// `commit` receives the bytes as content once, at the first Close; it may be
// empty for a stream whose bytes have no use (the markup of a new fixed
// document is built by the package writer).
using ContentCommit = std::function<void(std::shared_ptr<const PartContent>)>;
CComPtr<IPrintWriteStream> NewPartWriteStream(ContentCommit commit);

// The stream whose bytes become `part`'s content at Close (a new part's, or a
// page being rewritten).
CComPtr<IPrintWriteStream> NewContentWriteStream(CComPtr<IXpsHostPart> part);

}  // namespace xps::host
