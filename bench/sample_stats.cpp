/*
 * Sorts a private copy of the samples and reads the figures off by position.
 */
#include "sample_stats.h"

#include <algorithm>

namespace bench {

Summary Summarize(std::vector<double> values) {
  Summary summary;
  summary.count = values.size();
  // The indexing below needs an element; no samples give all zeros.
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  summary.median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  summary.min = values.front();
  summary.max = values.back();
  return summary;
}

}  // namespace bench
