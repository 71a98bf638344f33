#pragma once

#include "Output.h"

namespace gen {

// Every picture of the user interface: the battle screen's display and dialogs, the main menu,
// the skin shop and the gift packs. Pictures with words go into "img_en/" and "img_zh/" (the
// game finds them by bare name in the folder of the device language); the rest into "ui/".
// docs/content.md lists them with their sizes.
void writeUiPictures(Output& out);

}  // namespace gen
