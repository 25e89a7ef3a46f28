// HRESULTs for people: "0x80004005 E_FAIL (unspecified failure)".
#pragma once

#include <string>

#include "win/types.h"

namespace xps::chain {

// The symbolic name and meaning of a known result, else a description of its
// facility and code.
std::string DescribeHresult(HRESULT hr);

}  // namespace xps::chain
