// A read-stream factory over bytes in memory that gives a fresh stream at
// offset 0 on every GetStream (the per-user PrintTicket is handed out this
// way). The streams are the object model's part streams.
#pragma once

#include <memory>
#include <string>

#include "win/filterpipeline.h"

namespace xps::chain {

CComPtr<IPrintReadStreamFactory> MakeBytesStreamFactory(std::shared_ptr<const std::string> bytes);

}  // namespace xps::chain
