#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/SpriteManager.h"
#include "platform/SoundManager.h"
#include "tables/PropTable.h"

namespace vantorel {

namespace {

void apply(const PropRow& prop, ArcherSprite& player) {
    switch (prop.effect) {
        case PropEffect::ArrowType:
            player.setBulletType(prop.arrowType);
            break;
        case PropEffect::Shrink:
            // Widened before the subtraction, so three picks end at 0.69999993 and the fourth
            // (0.5999999) falls under the archer's floor and is refused.
            player.setArcherScale(
                static_cast<float>(static_cast<double>(player.getScale()) - kPropShrinkStep));
            break;
        // Both flags are needed: steps are tested against obstacles by one and arrows by the
        // other, so the first alone would let the player into walls that stop arrows.
        case PropEffect::WalkThrough:
            player.setIsCQ(true);
            player.setIsBulletCQ(true);
            break;
        case PropEffect::ArrowsThrough:
            player.setIsBulletCQ(true);
            break;
        case PropEffect::BackArrow:
            player.addBackBulletNum();
            break;
        case PropEffect::FasterExp:
            player.setExpTemp(kPropFasterExp);
            break;
        case PropEffect::MoreVolleys:
            player.addLineBulletNum();
            break;
        case PropEffect::MoreHearts:
            player.addInitHp();
            break;
        case PropEffect::FrontArrow:
            player.addFrontBulletNum();
            break;
    }
}

}  // namespace

void SpriteManager::getProp(int propId) {
    const PropRow* prop = findProp(propId);
    if (prop && playerArcher_) {
        apply(*prop, *playerArcher_);
        SoundManager::getInstance().playEffect(SoundEffect::PropPicked);
    }
    // The choice closes whatever was picked.
    SceneManager::getInstance()->showProp(false);
}

}  // namespace vantorel
