// An object that can write one resource part (a font, a resource dictionary)
// for the copy operations of the part-name map.
#pragma once

#include "win/filterpipeline.h"

namespace xps {

class PartSource {
public:
    virtual ~PartSource() = default;
    // Writes the part's bytes into stream; part is the new, empty part (the
    // caller closes the stream).
    virtual HRESULT WritePart(IUnknown* part, IPrintWriteStream* stream) = 0;
    // The key under which the written part is remembered for the job.
    virtual HRESULT GetKey(BSTR* key) = 0;
    // The name of the part to create.
    virtual HRESULT GetPartName(BSTR* name) = 0;
};

}  // namespace xps
