#pragma once

#include <string>

#include "engine/animation/ArmatureData.h"

namespace eng {

// Reads a skeletal animation description ("Archer01.ExportJson", found through the search
// paths; the format is in docs/formats/skeletal-animation.md) and loads the atlases it names
// into the SpriteFrameCache. Null, with one report naming the file, when the file is missing,
// is not JSON (with the line), or does not describe a valid armature (including display frames
// that no atlas has).
RefPtr<ArmatureData> loadArmatureData(const std::string& fileName);

// The armature name a description file gives: its stem ("anim/Archer01.ExportJson" ->
// "Archer01").
std::string armatureNameOf(const std::string& fileName);

}  // namespace eng
