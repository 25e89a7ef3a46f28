// The bounded copy under every heap text operation.
#pragma once

#include "win/types.h"

namespace xps {

// Copies at most count characters of source (stopping at its terminator) into
// destination, which holds capacity characters, and terminates the copy.
// Throws CXDException, checking in this order:
//   capacity < count                                  -> ERROR_INSUFFICIENT_BUFFER
//   no destination                                    -> E_INVALIDARG
//   no source, or count 0: nothing is written (no error)
//   capacity 0 or >= 0x80000000, count >= 0x7FFFFFFF  -> E_INVALIDARG
// When the destination fills before the copy ends, its last character becomes
// the terminator and ERROR_INSUFFICIENT_BUFFER is thrown.
void CopyTextBounded(WCHAR* destination, SIZE_T capacity, const WCHAR* source, SIZE_T count);

}  // namespace xps
