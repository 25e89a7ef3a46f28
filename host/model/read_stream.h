// The read stream a part's GetStream hands out: its own position over a
// shared, unchangeable copy of the part's bytes, so every call starts at 0 and
// streams of one part never disturb each other.
#pragma once

#include "host/model/part_content.h"
#include "win/filterpipeline.h"

namespace xps::host {

CComPtr<IPrintReadStream> NewBufferReadStream(SharedBytes bytes);

}  // namespace xps::host
