#pragma once
// The text console: the PC screen in text mode and its keyboard, on a terminal. Writing follows the
// PC's rules in the screen model; the terminal is brought up to date from it at most once a frame
// while the program is busy, and always before the program waits. Keys come from the terminal's bytes
// through the key decoder. Ctrl-C (the break key), Ctrl-Z and resizing are acted on at the next key
// read or write. The console does not end the run itself: on the break, and when its terminal has
// gone, it calls the ends it was given.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/keyboard/key_decoder.h"
#include "platform/screen/code_page_437.h"
#include "platform/screen/escape_sequences.h"
#include "platform/screen/renderer.h"
#include "platform/screen/screen_model.h"
#include "platform/screen/video_mode.h"
#include "platform/terminal/terminal_port.h"

namespace platform {

inline constexpr std::size_t kLineCapacity = 126;  // the most the line reader takes
// States that follow each other faster than this are never seen: only the last of them is sent.
inline constexpr std::chrono::milliseconds kFrame{16};
using InputLine = Text<kLineCapacity>;

// How the run ends when the console cannot go on, given by whoever starts it. Neither returns.
struct ConsoleEnds {
  void (*onBreak)();                  // after "^C" and its line end are shown
  void (*onTerminalGone)(int error);  // the errno of the failure, 0 for an end of file
  void (*onModeLost)(int error);      // the program's mode could not be set again after a stop
};

class Console {
 public:
  // `sequences` are the terminal's own (escape_sequences.h).
  Console(TerminalPort& port, std::uint8_t videoModeNumber, EscapeSequences sequences, std::string codeset,
          ConsoleEnds ends);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  VideoMode Mode() const { return mode_; }
  // The screen the program writes on. It takes the window's size, except that it keeps every row and
  // column its cursor has reached since the last clear: a window smaller than that shows the part of
  // the screen around the cursor, and the whole screen as it was once the window is back at its size.
  const ScreenModel& Screen() const { return model_; }
  // The terminal's window as the console last took it, and the screen cell at its top left as the
  // terminal was last brought up to date.
  WindowSize Window() const { return window_; }
  Position WindowOrigin() const { return origin_; }

  void SetForeground(std::uint8_t colour);  // 0..15; the background never changes
  void ClearScreen();                       // also gives the screen the window's size
  void ClearToEndOfLine();
  void GoTo(int column, int row);  // a position off the screen is ignored
  int WhereColumn() const { return model_.Cursor().column; }
  int WhereRow() const { return model_.Cursor().row; }

  // Writes at the cursor in the current colour; CR, LF, BS and BEL act, every other byte is a character.
  void Write(std::string_view text);
  // Ends a write statement: the terminal is brought up to date when a frame has passed since it last
  // was. A write to the terminal that failed since the last statement records its I/O code; returns
  // its errno, 0 for none.
  int EndStatement();
  // Brings the terminal up to date now, in one write: before anything that may wait for long.
  void BringUpToDate();

  // Waits for a key, no echo. An extended key gives character 0, and the next read its scan code.
  std::uint8_t ReadKey();
  // A key whole, with the bytes the terminal sent for it where it is a character (KeyDecoder::Typed),
  // valid until the next read.
  struct TypedKey {
    Key key;
    std::string_view typed;
  };
  // Waits for a key as ReadKey does, but the break gives none instead of ending the run: it stays
  // pending, and the console's next operation outside a hold acts on it. For a read inside a library's
  // callback, which must return before the run can end.
  std::optional<TypedKey> ReadKeyUnlessBreak();
  // While held, the break ends nothing (writes go on, ReadKeyUnlessBreak gives no key): for all of a
  // question inside a library's callback. The first operation after the hold acts on it.
  void HoldBreak(bool hold) { holdBreak_ = hold; }
  // The line read before, which the line reader's Ctrl-D and Ctrl-F bring back (line_reader.h).
  InputLine& PreviousLine() { return previousLine_; }

  // The end of the run: what is held is sent, then the colour reset, then the terminal is restored. The
  // terminal is the shell's from then on: signals still end or stop the run, but send nothing.
  void Finish();

  // Acts on the signals that came: the break, a suspend, a continue, a resize. Called at every key read and write,
  // by any other wait that a signal interrupted (a file open or write), and by the run's end after its
  // last wait, the print job's end.
  void ActOnSignals();

 private:
  Console(TerminalPort& port, std::uint8_t videoModeNumber, EscapeSequences sequences, std::string codeset,
          ConsoleEnds ends, WindowSize size);
  std::optional<Key> NextKey();  // none when the break came while it is held
  void Break();
  void Suspend();
  void Continue();
  void Resize();
  int ReportWriteError();
  bool WindowShowsAll() const;
  void FollowCursor();
  std::string TakeFrame();  // the bytes that bring the terminal up to date

  TerminalPort& port_;
  ConsoleEnds ends_;
  VideoMode mode_;
  CodePage437 charset_;
  ScreenModel model_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastFrame_;
  int writeError_ = 0;  // of the last frame that failed, until a statement or key read reports it
  std::optional<std::uint8_t> pendingScan_;
  bool holdBreak_ = false;  // a break that comes is kept for later, not acted on
  bool breakHeld_ = false;
  InputLine previousLine_;
  WindowSize window_;
  Position origin_{1, 1};
  bool changed_ = false;  // the screen or the window, since the terminal was last brought up to date
  bool finished_ = false;
};

// The one console of the run, once it has started; null before. The program reaches it through
// console_ops.h only.
Console* ActiveConsole();

}  // namespace platform
