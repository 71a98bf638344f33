#pragma once

#include "Output.h"

namespace gen {

// "icons/vantorel-<size>.png" for each of these sizes.
inline constexpr int kAppIconSizes[] = {32, 48, 64, 128, 256};

void writeAppIcons(Output& out);

}  // namespace gen
