#pragma once

#include "Canvas.h"
#include "Output.h"
#include "tables/PropTable.h"

namespace gen {

// A prop's 96 x 96 icon ("prop/propicon_<id>.png"), for the help panel's list too.
Canvas propIcon(const vantorel::PropRow& prop);

// The battlefield's own pictures: ground and obstacle tiles, pellets, hearts bars, the
// joystick, the extra weapon display and the prop icons.
void writeBattlePictures(Output& out);

}  // namespace gen
