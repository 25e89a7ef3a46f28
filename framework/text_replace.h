// Replacing every occurrence of a text inside a heap wide-string buffer.
#pragma once

#include "framework/heap_text.h"

namespace xps {

// Replaces each occurrence of find, left to right, searching on behind each
// inserted replacement (a replacement containing find is not replaced again);
// a null replacement is the empty text. Returns the number of replacements.
// A null or empty find throws E_INVALIDARG: it would match everywhere.
LONG ReplaceText(HeapText& text, const WCHAR* find, const WCHAR* replacement);

}  // namespace xps
