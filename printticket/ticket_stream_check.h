// The checks a ticket held as a stream gets before anything is built of it.
#pragma once

#include "win/msxml6.h"

namespace xps {

// Whether the stream's markup parses as a document would load it (E_FAIL if
// not), without a tree or a copy of the markup; `frameworkRoot` tells what
// HasFrameworkTicketRoot finds in the markup's first bytes.
HRESULT CheckTicketStream(IStream* stream, bool& frameworkRoot);

}  // namespace xps
