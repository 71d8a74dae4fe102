/*
 * Reads a leading number with strtod, telling "0" from no number by whether the end pointer moved.
 */
#include "platform/base/text_fields.h"

#include <cstdlib>

namespace platform {

std::optional<double> LeadingNumber(const char* text) {
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return std::nullopt;
  return value;
}

}  // namespace platform
