#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/SpriteManager.h"

namespace vantorel {

namespace {
constexpr double kShrinkStep = 0.1;
constexpr float kFasterExp = 1.5f;
}  // namespace

void SpriteManager::getProp(int propId) {
    if (ArcherSprite* player = playerArcher_) {
        switch (propId) {
            case 0:
                player->setBulletType(0);
                break;
            case 1:
                player->setBulletType(1);
                break;
            case 2:
                player->setBulletType(2);
                break;
            case 3:
                player->setBulletType(3);
                break;
            case 4:
                player->setBulletType(5);  // type 4 is never handed out
                break;
            case 5:
                player->setBulletType(6);
                break;
            case 6:
                // Widened before the subtraction, so three picks end at 0.69999993 and the fourth
                // (0.5999999) falls under the archer's floor and is refused.
                player->setArcherScale(
                    static_cast<float>(static_cast<double>(player->getScale()) - kShrinkStep));
                break;
            case 7:
                player->setIsCQ(true);
                player->setIsBulletCQ(true);
                break;
            case 8:
                player->setIsBulletCQ(true);
                break;
            case 9:
                player->addBackBulletNum();
                break;
            case 10:
                player->setExpTemp(kFasterExp);
                break;
            case 11:
                player->addLineBulletNum();
                break;
            case 12:
                player->addInitHp();
                break;
            case 13:
                player->addFrontBulletNum();
                break;
            default:
                break;
        }
    }
    // The choice closes whatever was picked.
    SceneManager::getInstance()->showProp(false);
}

}  // namespace vantorel
