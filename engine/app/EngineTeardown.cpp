/*
 * Destroys the singletons in a fixed order; deleting the director runs the scene's exit and
 * cleanup handlers, so that has to happen while the others still exist.
 */
#include "engine/app/EngineTeardown.h"

#include "engine/animation/AnimationRegistry.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

void destroyEngineSingletons() {
    Director::destroyInstance();
    SettingsStore::destroyInstance();
    AnimationRegistry::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
}

}  // namespace eng
