#pragma once
// The one way into the console of the run: the program's console operations, the console output
// channel, the line read, and the waits and ends that must bring the terminal up to date first.
// Before the console starts (a run-time error in start-up) there is none, and this is the one place
// that knows it: writing, bringing up to date, acting on signals and finishing do nothing then. The
// questions and the reads come only from the dialogue, which runs once the console has started.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/line_reader.h"
#include "platform/console/login_question.h"

namespace platform {

namespace detail {
inline Console* StartedConsole() { return ActiveConsole(); }
inline Console& TheConsole() { return *ActiveConsole(); }
}  // namespace detail

// Whether there is a console to ask the user something on.
inline bool ConsoleStarted() { return detail::StartedConsole() != nullptr; }

inline void SetForeground(std::uint8_t colour) { detail::TheConsole().SetForeground(colour); }
inline void ClearScreen() { detail::TheConsole().ClearScreen(); }
inline void ClearToEndOfLine() { detail::TheConsole().ClearToEndOfLine(); }
inline void GoTo(int column, int row) { detail::TheConsole().GoTo(column, row); }
inline int WhereColumn() { return detail::TheConsole().WhereColumn(); }
inline int WhereRow() { return detail::TheConsole().WhereRow(); }
inline int WindowColumns() { return detail::TheConsole().Window().columns; }
inline int WindowRows() { return detail::TheConsole().Window().rows; }
inline VideoMode RecordedVideoMode() { return detail::TheConsole().Mode(); }
inline std::uint8_t ReadKey() { return detail::TheConsole().ReadKey(); }
inline InputLine ReadConsoleLine() { return ReadLine(detail::TheConsole()); }
// A print server's login question (login_question.h); no answer where there is no console to ask on.
inline std::size_t AskLoginOnConsole(std::string_view question, std::span<char> answer) {
  Console* console = detail::StartedConsole();
  return console != nullptr ? AskLogin(*console, question, answer) : 0;
}

// A write statement to the console: its bytes, then its end, which records the I/O code of a write to
// the terminal that failed.
inline void WriteToConsole(std::string_view bytes) {
  if (Console* console = detail::StartedConsole()) console->Write(bytes);
}
inline void EndConsoleStatement() {
  if (Console* console = detail::StartedConsole()) console->EndStatement();
}

// Before anything that may wait for long (a file open, a request to the print server, the end of a
// job, the run-time error report): the user sees what the program has written so far.
inline void BringTerminalUpToDate() {
  if (Console* console = detail::StartedConsole()) console->BringUpToDate();
}
// For a wait that a signal cut short outside the console (a file's open or write), and for the end
// of the run after its last wait: the break ends the run here.
inline void ActOnConsoleSignals() {
  if (Console* console = detail::StartedConsole()) console->ActOnSignals();
}
inline void FinishConsole() {
  if (Console* console = detail::StartedConsole()) console->Finish();
}

}  // namespace platform
