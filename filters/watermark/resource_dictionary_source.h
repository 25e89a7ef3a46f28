// The shared ResourceDictionary part of the watermark: its name, its key and
// the writing of its body.
#pragma once

#include <string>

#include "framework/part_source.h"

namespace xps {

class MarkupBuilder;

// "/ZR<prefix>_RD_<time>_<tick>_<counter>.xml": the part is created and
// referenced under this one absolute name. Empty prefix: E_INVALIDARG; a
// failed allocation throws.
HRESULT NewResourceDictionaryPartName(const WCHAR* prefix, std::u16string& name);

class ResourceDictionarySource final : public PartSource {
public:
    ResourceDictionarySource(std::u16string partName, MarkupBuilder* builder)
        : partName_(std::move(partName)), builder_(builder) {}

    // The builder's ResourceDictionary markup as UTF-8, without declaration.
    HRESULT WritePart(IUnknown* part, IPrintWriteStream* stream) override;
    // Empty key or name: E_PENDING.
    HRESULT GetKey(BSTR* key) override;
    HRESULT GetPartName(BSTR* name) override;

    void SetKey(std::u16string key) { key_ = std::move(key); }

private:
    std::u16string partName_;
    MarkupBuilder* builder_;  // not owned
    std::u16string key_;
};

}  // namespace xps
