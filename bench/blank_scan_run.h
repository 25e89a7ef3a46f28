// The blank-page filter's page scan, timed in this process: each page read by
// the platform's SAX reader into the filter's scanner, from a pipeline read
// stream as the filter reads a part.
#pragma once

#include <vector>

#include "host/model/part_content.h"

namespace xps::bench {

// Seconds to scan every page once. blankPages (when given) receives how many
// of them the scanner found blank, that is, read to their end. Throws
// std::runtime_error when a page fails to scan.
double ScanForBlankPages(const std::vector<host::Bytes>& pages, int* blankPages = nullptr);

}  // namespace xps::bench
