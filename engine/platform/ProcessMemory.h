#pragma once

namespace eng {

// The process's resident memory in kilobytes, or 0 where the system can't say.
long residentMemoryKilobytes();

}  // namespace eng
