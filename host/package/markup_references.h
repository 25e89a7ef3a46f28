// The parts that page or resource-dictionary markup refers to, for pages that
// list no required resources: Glyphs FontUri, ImageBrush ImageSource (a plain
// reference or "{ColorConvertedBitmap image profile}"), ResourceDictionary
// Source, and the profile of a "ContextColor" colour. References are returned
// as written; the caller resolves them against the part.
#pragma once

#include <string>
#include <vector>

#include "host/model/part_content.h"

namespace xps::host {

std::vector<std::string> MarkupReferences(const Bytes& markup, const std::string& partName);

}  // namespace xps::host
