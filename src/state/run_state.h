#pragma once
// The run state that run control owns and the output routines share, program-wide for the whole run.

#include <cstdint>

#include "platform/base/text.h"

namespace run {

inline std::int32_t TestCount = 0;       // 0..255 once the count prompt is left
inline platform::Text<255> CountAnswer;  // the line typed at the count prompt
inline std::int16_t ParseErrorPos = 0;   // 0, or where the answer stopped being a number
inline std::uint8_t NormalColor = 0;     // ordinary text
inline std::uint8_t HighlightColor = 0;  // the title, hot keys and warnings
inline bool JobDone = false;             // set by an output routine when its job has finished
inline char PageKey = 0;                 // the key chosen at the last screen pause

}  // namespace run
