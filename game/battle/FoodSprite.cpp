#include "battle/FoodSprite.h"

#include "battle/BattleConstants.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/platform/Random.h"
#include "engine/sprite/SpriteBatch.h"

namespace vantorel {

namespace {
constexpr float kFoodScore = 15.0f;
constexpr double kPulseStep = 0.005;
constexpr double kSlideSeconds = 0.1;
}  // namespace

int FoodSprite::tempSymbol = 1;

eng::RefPtr<FoodSprite> FoodSprite::createFoodSprite(int type) {
    eng::RefPtr<FoodSprite> pellet = createWith(eng::RefPtr<FoodSprite>(new FoodSprite()));
    pellet->initFoodSprite(type);
    // Built once with the pellet and run again at each eating, so that eating allocates nothing.
    eng::RefPtr<eng::MoveTo> move = eng::MoveTo::create(kSlideSeconds, eng::Vec2{});
    pellet->slideMove_ = move.get();
    FoodSprite* self = pellet.get();
    pellet->reserveActions(1);
    pellet->slide_ =
        eng::Sequence::create({move, eng::CallBack::create([self] { self->leaveMap(); })});
    return pellet;
}

void FoodSprite::initFoodSprite(int type) {
    // The pellet shares its batch's texture, so each kind draws in one batch.
    if (eng::SpriteBatch* batch = SpriteManager::getInstance()->getFoodBatchNode(type)) {
        eng::Texture* texture = batch->getTexture();
        setTexture(texture);
        setTextureRect({{0.0f, 0.0f}, texture->getContentSize()});
    }
    setFoodType(type);
    setFoodScore(kFoodScore);
    if (type == battle::kExpFood || type == battle::kHeartFood) {
        const double u = 2.0 * static_cast<double>(eng::randomFloat()) - 1.0;
        foodScale_ = static_cast<float>(0.5 + 0.1 * u);
        minScale_ = 0.4f;
        maxScale_ = 0.6f;
    }
    pulseDirection_ = static_cast<float>(tempSymbol);
    tempSymbol = -tempSymbol;
    owed_ = 0;
    setScale(foodScale_);
}

void FoodSprite::update(float) {
    catchUpPulse();
    pulseOnce();
    setScale(foodScale_);
}

void FoodSprite::pulseOnce() const {
    if (foodScale_ >= maxScale_)
        pulseDirection_ = -1.0f;
    else if (foodScale_ <= minScale_)
        pulseDirection_ = 1.0f;
    foodScale_ = static_cast<float>(static_cast<double>(foodScale_) + pulseDirection_ * kPulseStep);
}

void FoodSprite::catchUpPulse() const {
    if (!pulsing_ && owed_ == 0)
        return;
    // A frame begun while the pellet was running would have run its pulse: one entering
    // between frames pulses in the next one, one entering during a frame's callbacks in the
    // frame after (the count was already raised when it arrived).
    std::uint64_t steps = owed_;
    owed_ = 0;
    if (pulsing_) {
        const std::uint64_t now = framesBegun();
        steps += now - pulsedUpTo_;
        pulsedUpTo_ = now;
    }
    for (; steps > 0; --steps)
        pulseOnce();
}

void FoodSprite::onEnter() {
    eng::Sprite::onEnter();
    pulsedUpTo_ = framesBegun();
    pulsing_ = true;
}

void FoodSprite::onExit() {
    // The steps owed so far are kept, not played: an eaten pellet is never looked at again.
    owed_ += framesBegun() - pulsedUpTo_;
    pulsing_ = false;
    eng::Sprite::onExit();
}

void FoodSprite::beforeDraw() {
    catchUpPulse();
    setScale(foodScale_);
}

void FoodSprite::setMapPosition(eng::Vec2 position) {
    setPosition(position);
    setMapId(GameMap::cellOf(position));
}

void FoodSprite::removeFood(eng::Vec2 target) {
    slideMove_->setDestination(target);
    runAction(slide_.get());
}

void FoodSprite::leaveMap() {
    eng::RefPtr<FoodSprite> keep(this);  // the layer may hold the last reference
    removeFromParent(true);
    if (SpriteManager::hasInstance())
        SpriteManager::getInstance()->recyclePellet(this);
}

}  // namespace vantorel
