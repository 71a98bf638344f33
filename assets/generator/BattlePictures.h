#pragma once

#include "Output.h"

namespace gen {

// The battlefield's own pictures: ground and obstacle tiles, pellets, hearts bars, the
// joystick, the extra weapon display and the prop icons.
void writeBattlePictures(Output& out);

}  // namespace gen
