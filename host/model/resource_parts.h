// The part objects of resources and tickets, and the factory that makes the
// object of a part kind.
#pragma once

#include <memory>
#include <string>

#include "host/model/part_content.h"
#include "host/model/package_schema.h"
#include "win/filterpipeline.h"

namespace xps::host {

// A part object of `kind` (fixed pages included); the object answers IUnknown.
CComPtr<IUnknown> NewPartObject(PartKind kind, std::string name, std::string contentType,
                                std::shared_ptr<const PartContent> content,
                                EXpsCompressionOptions compression);

}  // namespace xps::host
