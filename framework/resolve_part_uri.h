// Turns a part reference written in page markup (a Source, an ImageSource, a
// font URI) into an absolute part name beginning with "/", relative to the
// part that holds the reference.
#pragma once

#include <string>
#include <string_view>

#include "win/oleauto.h"

namespace xps {

// base: the referring part's name ("/Documents/1/Pages/1.fpage"); reference:
// the value as written. A relative reference is taken from base's folder; "."
// and ".." segments are applied to it, and to an absolute reference on its
// own; a reference without them is trimmed of white space at both ends.
// Either text empty: E_INVALIDARG. Out of memory: E_OUTOFMEMORY.
HRESULT ResolvePartUri(std::u16string_view base, std::u16string_view reference,
                       std::u16string& uri) noexcept;

// The same with a new BSTR for the caller to free; no out: E_POINTER.
HRESULT ResolvePartUri(const WCHAR* base, const WCHAR* reference, BSTR* uri) noexcept;

}  // namespace xps
