#pragma once
// Median, least and greatest of a set of measurements: the figures the benchmark reports.

#include <cstddef>
#include <vector>

namespace bench {

struct Summary {
  std::size_t count = 0;
  double median = 0;
  double min = 0;
  double max = 0;
};

// The median of an even count is the mean of the two middle values.
Summary Summarize(std::vector<double> values);

}  // namespace bench
