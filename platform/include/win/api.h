// Symbols of libxpsplatform.so are exported with this mark; every process holds
// one copy of the platform, shared by the host and all filter libraries.
#pragma once

#define XPS_PLATFORM_API __attribute__((visibility("default")))
