// A property list, read the two ways the game reads them: as a sprite-frame atlas and as a
// particle effect.

#include <cstddef>
#include <cstdint>

#include "engine/content/PropertyList.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = fuzz::useInput("fuzz.plist", data, size);
    eng::parsePropertyList(fuzz::asText(data, size));
    eng::SpriteFrameCache::getInstance().addAtlas(name);
    if (eng::RefPtr<eng::ParticleEmitter> emitter = eng::ParticleEmitter::create(name))
        emitter->update(0.5f);
    return 0;
}
