#pragma once

#include <string_view>

namespace eng {

// Broken content gets one clear line on the log naming the file (and what is wrong with it);
// the caller then carries on without it. The same file and problem are reported only once, so
// a missing picture asked for every frame does not flood the log.
void reportContentError(std::string_view file, std::string_view problem);

// Forgets what was reported, so the next report of the same problem is printed again (tests).
void clearReportedContentErrors();

}  // namespace eng
