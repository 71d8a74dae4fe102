#pragma once
// The console's operations as the program calls them, on the one console of the run.

#include <cstdint>

#include "platform/console/console.h"

namespace platform {

inline Console& TheConsole() { return *ActiveConsole(); }

inline void SetForeground(std::uint8_t colour) { TheConsole().SetForeground(colour); }
inline void ClearScreen() { TheConsole().ClearScreen(); }
inline void ClearToEndOfLine() { TheConsole().ClearToEndOfLine(); }
inline void GoTo(int column, int row) { TheConsole().GoTo(column, row); }
inline int WhereColumn() { return TheConsole().WhereColumn(); }
inline int WhereRow() { return TheConsole().WhereRow(); }
inline int WindowColumns() { return TheConsole().Window().columns; }
inline int WindowRows() { return TheConsole().Window().rows; }
inline std::uint8_t ReadKey() { return TheConsole().ReadKey(); }
inline VideoMode RecordedVideoMode() { return TheConsole().Mode(); }

}  // namespace platform
