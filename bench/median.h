// The median of a benchmark's timed runs (0 for none): what its rows report,
// so that a slow outlier from the machine's load does not move them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace xps::bench {

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace xps::bench
