/*
 * Gathers options into one CUPS list, where setting a name again replaces its earlier value.
 */
#include "platform/printing/job_options.h"

#include "platform/base/text_fields.h"

namespace platform {

JobOptions::JobOptions(const CupsLibrary& cups, const cups_dest_t& destination) : cups_(cups) {
  for (int i = 0; i < destination.num_options; ++i) {
    Set(destination.options[i].name, destination.options[i].value);
  }
}

JobOptions::~JobOptions() { cups_.freeOptions(count_, options_); }

const char* JobOptions::Get(const char* name) const { return cups_.getOption(name, count_, options_); }

std::optional<double> JobOptions::Number(const char* name) const { return LeadingNumber(Get(name)); }

// Adding can move the array, so its pointer goes in by address and the returned count must be kept
// with it.
void JobOptions::Set(const char* name, const char* value) { count_ = cups_.addOption(name, value, count_, &options_); }

}  // namespace platform
