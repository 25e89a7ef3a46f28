// COM streams over the pipeline's read streams, so that MSXML can read a part.
#pragma once

#include "win/filterpipeline.h"

namespace xps {

// An IStream over an IPrintReadStream: Read, Seek and Stat work (Stat names the
// stream "PrintReadStream" and measures its size once); the other operations
// give E_NOTIMPL. Read needs an out count. No source or out: E_POINTER.
HRESULT CreatePrintReadStreamAdapter(IPrintReadStream* source, IStream** stream) noexcept;

// An ISequentialStream over an IPrintReadStream, for one parse; Write gives
// E_NOTIMPL. No source or out: E_POINTER.
HRESULT CreateSequentialStreamAdapter(IPrintReadStream* source,
                                      ISequentialStream** stream) noexcept;

}  // namespace xps
