// The error object a filter passes with its shutdown request to name the part
// it failed at, when that is not the part it took last (it had several in
// hand). The part's name is the error's source; there is no description.
#pragma once

#include <string_view>

#include "win/com.h"
#include "win/filterpipeline.h"

namespace xps {

// Throws std::bad_alloc.
CComPtr<IImgErrorInfo> MakeFailedPartInfo(std::u16string_view partUri);

}  // namespace xps
