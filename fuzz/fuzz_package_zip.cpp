// The package reader on outside bytes taken as the XPS file itself: the zip
// directory and entries, then (when it opens) the whole job read as the
// pipeline reads it.
#include <cstdint>

#include "package_drain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = xps::fuzz::WriteScratchFile("job.xps", data, size);
    xps::fuzz::DrainPackage(path);
    return 0;
}
