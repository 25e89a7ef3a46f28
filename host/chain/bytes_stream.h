// Read streams over bytes in memory, and a factory that gives a fresh one at
// offset 0 on every GetStream (the per-user PrintTicket is handed out this way).
#pragma once

#include <memory>
#include <string>

#include "win/filterpipeline.h"

namespace xps::chain {

CComPtr<IPrintReadStream> MakeBytesReadStream(std::shared_ptr<const std::string> bytes);
CComPtr<IPrintReadStreamFactory> MakeBytesStreamFactory(std::shared_ptr<const std::string> bytes);

}  // namespace xps::chain
