// The Viewport of a tiled image brush made eight times smaller, so that the
// tile repeats eight times as densely.
#pragma once

#include <string>

#include "win/filterpipeline.h"

namespace xps {

// viewport: "x,y,width,height" as written in the markup (runs of commas count
// as one; the fields are not trimmed). Width and height become width / d and
// height / d with six decimals, x and y stay as written. d is 8, or smaller
// when that would take a side to 0.001 or below, so that the smaller side
// becomes 0.001. S_OK when the text changed; S_FALSE, text unchanged, when it
// is not four fields, when width or height is not a positive finite number, or
// when the smaller side is 0.001 or less already (the tile cannot get smaller
// in six decimals). Out of memory throws CXDException.
HRESULT ScaleTileViewport(std::u16string& viewport);

// Whether the image is a 1-bit indexed or 32-bit ARGB bitmap, the images whose
// tiles are scaled: S_OK; S_FALSE for any other image or one that cannot be
// loaded. A read stream that cannot be had is returned as a failure.
HRESULT IsPatternBitmap(IPartImage* image);

}  // namespace xps
