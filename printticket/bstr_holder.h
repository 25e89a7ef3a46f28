// The BSTR and VARIANT holders live in the framework; this name stays for the
// code that includes it from here.
#pragma once

#include "framework/bstr_holder.h"
