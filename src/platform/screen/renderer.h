#pragma once
// Keeps the terminal's window showing its part of the screen model, with few bytes. It remembers what
// the terminal shows; a frame sends only the cells that differ from the window's part of the model,
// each with its last value, then puts the terminal's cursor where the model has it. Clears and scrolls
// of a model the window shows whole are told as the model makes them, so that a frame sends them as a
// clear and as line feeds, never as a redraw. It sends only the sequences it is given, the terminal's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/code_page_437.h"
#include "platform/screen/escape_sequences.h"
#include "platform/screen/screen_model.h"

namespace platform {

class Renderer {
 public:
  // The window's size. The terminal is taken to show a blank screen at first; the program clears it
  // before writing.
  Renderer(std::uint8_t videoMode, const CodePage437& charset, EscapeSequences sequences, int columns, int rows);

  void Cleared();  // the model was cleared: the next frame clears the terminal first
  // The model, shown whole, scrolled up one row: the next frame sends a line feed on the bottom row.
  void Scrolled();
  void Bell();
  // The window has a new size, or the terminal came back from a suspend: what it shows is unknown, and
  // the next frame draws the window's part afresh.
  void Repaint(int columns, int rows);

  // The bytes that bring the terminal from what it shows to the window's part of the model, the cursor
  // included. The part's top left cell is `origin`; the part lies inside the model.
  std::string Frame(const ScreenModel& model, Position origin);
  std::string TakeFinalReset();  // the invisible colour reset sent when the run ends or suspends

 private:
  // How a colour shows: the foreground sequence that gives its hue (none on a monochrome terminal) and
  // whether it needs bold.
  struct Pen {
    std::string_view hue;
    bool bold = false;
    bool operator==(const Pen&) const = default;
  };

  void DrawRow(const ScreenModel& model, Position origin, int row);
  void Draw(Cell cell);
  void MoveTo(Position target);
  std::optional<std::size_t> RedrawLength(int column);
  void UsePen(std::uint8_t colour);
  Pen PenOf(std::uint8_t colour) const;
  bool LooksSame(Cell shown, Cell wanted) const;
  Cell& Shown(int column, int row);
  void ScrollShownUp(int count);

  const CodePage437& charset_;
  EscapeSequences sequences_;
  bool monochrome_;
  int columns_;
  int rows_;
  std::vector<Cell> shown_;  // what the terminal shows
  std::string out_;          // the frame being made
  int bells_ = 0;
  int scrolls_ = 0;  // since the last clear
  bool clear_ = false;
  bool unknown_ = false;  // the terminal's cursor, colour and cells are unknown
  Position cursor_{1, 1};
  bool cursorKnown_ = false;  // unknown at start and after a repaint
  bool wrapPending_ = false;  // a character was drawn in the last column: the terminal owes a wrap
  std::uint8_t pen_ = 7;      // the terminal's default foreground, taken as 7
};

}  // namespace platform
