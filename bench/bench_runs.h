// Timed runs for the benchmark report: libxml2's SAX push parser with empty
// handlers over markup in memory, the floor of any markup scan, and the host's
// reference scan (programs run as children through child_run.h).
#pragma once

#include <string>
#include <vector>

#include "child_run.h"
#include "host/model/part_content.h"

namespace xps::bench {

// Seconds to parse every document once.
double ParseWithEmptyHandlers(const std::vector<host::Bytes>& documents);
// Seconds for the host's reference scan of every document once.
double ScanForReferences(const std::vector<host::Bytes>& documents);

}  // namespace xps::bench
