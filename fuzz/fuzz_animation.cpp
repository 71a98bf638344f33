// A skeletal animation description, loaded and played the way archers and effects play them.

#include <cstddef>
#include <cstdint>

#include "engine/animation/Armature.h"
#include "engine/animation/ArmatureLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::useInput("anim/fuzz.ExportJson", data, size);
    if (eng::RefPtr<eng::Armature> armature = eng::Armature::create("anim/fuzz")) {
        for (int animation = 0; animation < 3; ++animation) {
            armature->play(animation, 0.1f, animation % 2 == 0);
            for (int step = 0; step < 4; ++step)
                armature->update(0.25f);
        }
    }
    return 0;
}
