#pragma once

#include <cstddef>
#include <string_view>

namespace eng {

// Where in a text file something is; 0 where the reader can't tell.
struct TextPosition {
    std::size_t line = 0;    // from 1
    std::size_t column = 0;  // from 1, in bytes
};

// Line and column of a byte offset into text.
TextPosition textPositionOf(std::string_view text, std::size_t offset);

// Broken content gets one clear line on the log naming the file (and what is wrong with it);
// the caller then carries on without it. The same file and problem are reported only once, so
// a missing picture asked for every frame does not flood the log.
void reportContentError(std::string_view file, std::string_view problem);
// The same, in the form compilers use so that editors can jump there: "PATH:LINE:COL: problem".
void reportContentError(std::string_view file, TextPosition where, std::string_view problem);

// Forgets what was reported, so the next report of the same problem is printed again (tests).
void clearReportedContentErrors();

}  // namespace eng
