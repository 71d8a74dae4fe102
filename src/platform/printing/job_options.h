#pragma once
// The options a job is created with, as `lp` would send them: the destination's own and the user's
// lpoptions, as the printing library gives them with the destination, then the program's own on top.

#include <optional>

#include "platform/printing/server/cups_library.h"

namespace platform {

class JobOptions {
 public:
  JobOptions(const CupsLibrary& cups, const cups_dest_t& destination);
  ~JobOptions();
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;

  const char* Get(const char* name) const;               // null when not set
  std::optional<double> Number(const char* name) const;  // none when not set or not a number
  void Set(const char* name, const char* value);

  int Count() const { return count_; }
  cups_option_t* Options() const { return options_; }

 private:
  const CupsLibrary& cups_;
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

}  // namespace platform
