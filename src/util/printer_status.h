#pragma once
// The printer status probe. The printer's status byte, as a PC printer port reports it:
//   80h not busy   40h acknowledge   20h out of paper   10h selected   08h I/O error   01h time-out
// is made from what the printing service says of the default destination; the printer is ready
// exactly when the byte is 90h (not busy and selected, nothing else).

#include <cstdint>

#include "platform/printing/print_service.h"

namespace util {

inline constexpr std::uint8_t kPrinterReadyStatus = 0x90;

std::uint8_t PrinterStatusFor(const platform::DestinationView& destination);

bool PrinterReady();

}  // namespace util
