#pragma once
// The PC's text screen written the plainest way, to hold the console's screen model against: rows of
// cells, a cursor and a colour, changed by the rules of writing on a PC.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen/screen_model.h"

namespace fuzz_support {

class PcScreenReference {
 public:
  PcScreenReference(int columns, int rows);

  void SetColour(std::uint8_t colour) { colour_ = colour & 15; }
  void ClearTo(int columns, int rows);  // cleared, at the window's size
  void ClearToEndOfLine();
  void GoTo(int column, int row);
  void Write(std::string_view text);  // BEL sounds, BS, LF and CR move, every other byte is a character
  // A window of this size came: the screen takes it, but keeps every column and row the cursor has been
  // in since the last clear.
  void FitTo(int columns, int rows);

  // Traps where the model's size, cursor or colour differ from these; CheckSameAs looks at every cell too.
  void CheckSameCursorAs(const platform::ScreenModel& model) const;
  void CheckSameAs(const platform::ScreenModel& model) const;

 private:
  void Put(std::uint8_t character);
  void LineFeed();
  void Reach();
  platform::Cell Blank() const { return {' ', colour_}; }

  int columns_;
  int rows_;
  std::vector<std::vector<platform::Cell>> lines_;  // lines_[row - 1][column - 1]
  platform::Position cursor_;
  platform::Position reached_;
  std::uint8_t colour_ = 7;
};

}  // namespace fuzz_support
