#pragma once
// Keeps the terminal showing what the screen model holds, with few bytes. The console tells it each
// change as the model makes it; it sends characters and clears at once, and moves the terminal's cursor
// and changes its colour only when something is drawn or a statement ends, by the shortest sequence.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/screen_model.h"

namespace platform {

class Renderer {
 public:
  Renderer(std::uint8_t videoMode, const CodePage437& charset, int columns, int rows);

  // A character the model put at `at`. After the last column the terminal is sent CR LF at once,
  // so that its own deferred wrap never differs from the model's immediate one.
  void Character(Position at, Cell cell);
  void ScrollFromBottomRow(Position at);  // a line feed on the bottom row
  void Bell();
  void Clear(std::uint8_t colour);
  void ClearToEndOfLine(Position at, std::uint8_t colour);
  void Resize(int columns, int rows);  // the window's size
  // Draws afresh the window's part of the model whose top left cell is `origin`: after a resize, when
  // the terminal comes back from a suspend, and for a window smaller than the model.
  void Repaint(const ScreenModel& model, Position origin);

  // The bytes of one statement, ending with the cursor moved to `cursor` in the window.
  std::string TakeStatement(Position cursor);
  std::string TakeFinalReset();  // the invisible colour reset sent when the run ends

 private:
  void MoveTo(Position target);
  void UsePen(std::uint8_t colour);
  std::string_view PenSequence(std::uint8_t colour) const;

  std::uint8_t videoMode_;
  const CodePage437& charset_;
  int columns_;
  int rows_;
  std::string pending_;
  Position cursor_{1, 1};
  bool cursorKnown_ = false;  // unknown at start, and after a character in the last column of a repaint
  std::uint8_t pen_ = 7;      // the terminal's default foreground, taken as 7
};

}  // namespace platform
