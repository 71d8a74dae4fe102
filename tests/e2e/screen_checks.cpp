/*
 * Reads cells back from the emulated terminal to judge text and colour, and scans raw output bytes
 * for SGR parameters. Shows wraps ScreenShows as a predicate that a session's WaitUntil can poll,
 * while ColourResetLast judges the last value SgrParameters collects. Nothing here waits or keeps
 * state: a result describes the screen or bytes as they were passed in.
 */
#include "screen_checks.h"

#include <cctype>
#include <string>
#include <utility>

namespace e2e {

bool ScreenShows(const test_support::VtermScreen& screen, std::string_view text) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

test_support::PtySession::ScreenCheck Shows(std::string text) {
  // The lambda owns its text, so the check stays valid after the caller's argument is gone.
  return [text = std::move(text)](const test_support::VtermScreen& screen) { return ScreenShows(screen, text); };
}

testing::AssertionResult CellsLook(const test_support::VtermScreen& screen, int column, int row, int length,
                                   Look look) {
  for (int at = column; at < column + length; ++at) {
    if (screen.CodePoint(at, row) == U' ') continue;
    const int foreground = screen.Foreground(at, row);
    const bool bold = screen.Bold(at, row);
    if (foreground != look.foreground || (look.bold && bold != *look.bold)) {
      return testing::AssertionFailure() << "column " << at << ", row " << row << " has foreground " << foreground
                                         << (bold ? ", bold" : ", not bold") << "; wanted foreground "
                                         << look.foreground << (look.bold ? (*look.bold ? ", bold" : ", not bold") : "")
                                         << "\n"
                                         << screen.Dump();
    }
  }
  return testing::AssertionSuccess();
}

std::vector<int> SgrParameters(std::string_view output) {
  std::vector<int> parameters;
  for (std::size_t start = output.find("\x1b["); start != std::string_view::npos;
       start = output.find("\x1b[", start + 2)) {
    std::size_t end = start + 2;
    while (end < output.size() &&
           (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';' || output[end] == ':')) {
      ++end;
    }
    // A sequence cut short by the end of the output is skipped too, and so is one like ESC[?25h,
    // whose '?' stops the scan above.
    if (end >= output.size() || output[end] != 'm') continue;  // another sequence, not SGR
    int value = 0;
    // Runs through the final 'm' so that it closes the last parameter: "1;31m" gives 1 and 31, and
    // a bare "m" gives 0.
    for (std::size_t i = start + 2; i <= end; ++i) {
      if (output[i] == ';' || output[i] == ':' || output[i] == 'm') {
        parameters.push_back(value);
        value = 0;
      } else {
        value = value * 10 + (output[i] - '0');
      }
    }
  }
  return parameters;
}

testing::AssertionResult ColourResetLast(std::string_view output) {
  const std::vector<int> sgr = SgrParameters(output);
  // Output without any SGR sequence fails; the empty test must come first because back() needs an
  // element.
  if (!sgr.empty() && sgr.back() == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the last colour sequence is no reset: " << testing::PrintToString(output);
}

}  // namespace e2e
