#include "screens/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/SceneManager.h"
#include "battle/ArcherSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"
#include "data/DataManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/platform/Device.h"
#include "engine/platform/Random.h"
#include "engine/scene/Layer.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ProgressBar.h"
#include "platform/AdsUtils.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GiftLayer.h"
#include "screens/JoyStick.h"
#include "screens/MainLayer.h"
#include "screens/PropNode.h"
#include "tables/GiftPackTable.h"
#include "tables/ItemTable.h"
#include "tables/PropTable.h"

namespace vantorel {

namespace {
constexpr const char* kLayoutFile = "GameLayer.csb";
constexpr float kDialogSeconds = 0.2f;
constexpr const char* kPauseContent = "img_pause";
constexpr const char* kOverContent = "img_over";
constexpr const char* kItemParticle = "lizi_21.plist";
const eng::Vec2 kItemParticleAt{40.0f, 40.0f};
const eng::Vec2 kJoystickCentre{140.0f, 100.0f};

// The stick must be pushed past this many points before the archer turns and aims.
constexpr float kAimThreshold = 25.0f;
constexpr float kShootPressedScale = 0.95f;
constexpr int kRankBoardRows = 4;
// Reads further than the four rows on show, so that the player's own place is followed down to
// ninth.
constexpr std::size_t kRankedEntriesRead = 9;
constexpr int kHeartItem = itemNumber(ItemType::HeartRefill);
constexpr int kShieldItem = itemNumber(ItemType::Shield);

// Reels stand 140 points apart on one line of the prop panel.
constexpr float kReelFirstX = 75.0f;
constexpr float kReelSpacing = 140.0f;
constexpr float kReelY = 85.0f;

// Gives null both when no node has the name and when the first one that has it is of another type,
// so callers need a single test.
template <class T>
T* find(eng::Node* root, const std::string& name) {
    return dynamic_cast<T*>(UIUtils::seekNodeByName(root, name));
}

// Ignores a null label, which lets callers pass a widget that the layout may not contain without
// testing it first.
void setLabel(eng::DigitLabel* label, int value) {
    if (label)
        label->setText(UIUtils::toString(value));
}
}  // namespace

eng::RefPtr<GameLayer> GameLayer::create() {
    return createWith(eng::RefPtr<GameLayer>(new GameLayer()));
}

void GameLayer::onEnter() {
    BaseLayer::onEnter();
    running_ = this;
}

void GameLayer::onExit() {
    // Still found while its own nodes leave.
    BaseLayer::onExit();
    if (running_ == this)
        running_ = nullptr;
}

eng::RefPtr<GameLayer> GameLayer::createLayer(int fireMode) {
    eng::RefPtr<GameLayer> layer = createNamed<GameLayer>(kLayerName);
    if (layer)
        layer->fireMode_ = fireMode;
    return layer;
}

bool GameLayer::init() {
    if (!BaseLayer::init())
        return false;
    SpriteManager::getInstance()->clearAllData();
    DataManager::getInstance().clearAINameIndex();
    SoundManager::getInstance().preloadEffects();
    loadMap();
    refush();
    showProp(true);  // every match opens with a prop choice
    loadRocker();

    keyListener_ = eng::KeyListener::create();
    keyListener_->onReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    eng::Director::getInstance()->getInputDispatcher().addListener(keyListener_.get(), this);
    scheduleUpdate();
    return true;
}

void GameLayer::initData() {
    score_ = 0;
    isGameOver_ = false;
    isPause_ = false;
    heartItemCount_ = DataManager::getInstance().getDaojuNum(kHeartItem);
    shieldItemCount_ = DataManager::getInstance().getDaojuNum(kShieldItem);
    // Stays in force until refushRank finds the player among the entries it reads, and is what
    // gameOver records if that never happens.
    playerRank_ = 15;
    remainingTime_ = kMatchSeconds;
    rankRefreshCounter_ = 0.0f;
    isShootHeld_ = false;
}

void GameLayer::initUI() {
    eng::RefPtr<eng::Node> layout = eng::loadLayout(kLayoutFile);
    if (!layout)
        return;
    layoutRoot_ = layout.get();
    addChild(layoutRoot_, 1);
    eng::Node* root = layoutRoot_;

    panelPause_ = UIUtils::seekNodeByName(root, kPausePanel);
    panelOver_ = UIUtils::seekNodeByName(root, kOverPanel);
    panelJoystick_ = UIUtils::seekNodeByName(root, kJoystickPanel);
    panelProp_ = UIUtils::seekNodeByName(root, kPropPanel);

    auto onClick = [this](eng::Widget* sender) { dealButtonClick(sender); };
    UIUtils::initButtonClick(root, kFreshPropsButton, onClick);
    btnShoot_ = UIUtils::initButtonTouch(
        root, kShootButton,
        [this](eng::Widget* sender, eng::TouchPhase phase) { dealButtonTouch(sender, phase); });

    lvLabel_ = find<eng::DigitLabel>(root, "atlasLabel_lv");
    if (lvLabel_)
        lvLabel_->setText("1");
    timeLabel_ = find<eng::DigitLabel>(root, "atlasLabel_time");
    if (timeLabel_)
        timeLabel_->setText("10/00");
    daojuLabel1_ = find<eng::DigitLabel>(root, "atlasLabel_daoju_1");
    daojuLabel2_ = find<eng::DigitLabel>(root, "atlasLabel_daoju_2");
    overScoreLabel_ = find<eng::DigitLabel>(root, "atlasLabel_over_score");
    overBestScoreLabel_ = find<eng::DigitLabel>(root, "atlasLabel_over_bestScore");
    expBar_ = find<eng::ProgressBar>(root, "loadingBar_exp");
    if (expBar_)
        expBar_->setPercent(0.0f);
    for (int k = 1; k <= kRankBoardRows; ++k) {
        const std::string row = UIUtils::toString(k);
        rankNames_[static_cast<std::size_t>(k - 1)] =
            find<eng::TextLabel>(root, "text_name_" + row);
        rankScores_[static_cast<std::size_t>(k - 1)] =
            find<eng::DigitLabel>(root, "atlasLabel_score_" + row);
    }
    overTitle_ = find<eng::ImageView>(root, "img_over_title");
    if (overTitle_)
        overTitle_->setSizeToTexture(true);

    for (const char* name :
         {"btn_set", kHeartItemButton, kShieldItemButton, "btn_pause_main", "btn_pause_replay",
          kResumeButton, kOverMainButton, kOverReplayButton}) {
        eng::Button* button = UIUtils::initButtonClick(root, name, onClick);
        const std::string_view n = name;
        if (button && (n == kHeartItemButton || n == kShieldItemButton)) {
            if (eng::RefPtr<eng::ParticleEmitter> sparkle = UIUtils::getParticle(kItemParticle)) {
                sparkle->setPosition(kItemParticleAt);
                button->addChild(sparkle.get());
            }
        }
    }

    if (auto* image = find<eng::ImageView>(root, "img_set"))
        image->loadTexture("yxsousuo.png");
    if (auto* image = find<eng::ImageView>(root, "img_over_score"))
        image->loadTexture("shengli_5.png");
    if (auto* image = find<eng::ImageView>(root, "img_over_bestscore"))
        image->loadTexture("shengli_35.png");
    if (auto* button = find<eng::Button>(root, kOverMainButton))
        button->loadNormalTexture("shengli_8.png");
    if (auto* button = find<eng::Button>(root, kOverReplayButton))
        button->loadNormalTexture("shengli_4.png");
}

void GameLayer::loadMap() {
    eng::RefPtr<GameMap> map = GameMap::createGameMap();
    if (!map)
        return;
    gameMap_ = map.get();
    addChild(gameMap_, -1);  // beneath the layout
    // Borrowed from the map. If no map could be made this line is not reached, which is one reason
    // the other methods test the archer for null.
    playerArcher_ = gameMap_->getPlayer();
}

void GameLayer::loadRocker() {
    UIUtils::loadRocker(panelJoystick_, joyStick_, kJoystickCentre);
}

JoyStick* GameLayer::getJoyStick() const {
    return joyStick_.get();
}

// Reads both counts from the profile again instead of trusting the fields, so that a change made
// outside this layer reaches the labels and the stock checks in dealButtonClick.
void GameLayer::refush() {
    heartItemCount_ = DataManager::getInstance().getDaojuNum(kHeartItem);
    shieldItemCount_ = DataManager::getInstance().getDaojuNum(kShieldItem);
    setLabel(daojuLabel1_, heartItemCount_);
    setLabel(daojuLabel2_, shieldItemCount_);
}

// The flag stops this layer's clock, steering and ranking, while the archers are halted through
// the manager. Both have to change together, or one side would go on without the other.
void GameLayer::gamePause(bool pause) {
    isPause_ = pause;
    SpriteManager::getInstance()->pauseAllArcher(pause);
}

// --- Per frame ------------------------------------------------------------------------------

void GameLayer::update(float dt) {
    if (isPause_ || isGameOver_)
        return;

    remainingTime_ -= dt;
    const int minutes = static_cast<int>(remainingTime_ / 60.0f);
    const int seconds = static_cast<int>(remainingTime_) % 60;
    if (remainingTime_ <= 0.0f) {
        remainingTime_ = 0.0f;
        gameOver(true);
        if (timeLabel_)
            timeLabel_->setText("00/00");
    } else if (timeLabel_ && minutes * 100 + seconds != clockShown_) {
        // The text changes once a second: formatted then, not every frame.
        clockShown_ = minutes * 100 + seconds;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d/%02d", minutes, seconds);
        timeLabel_->setText(clock);  // short: kept in the string's inline buffer
    }

    if (playerArcher_ && playerArcher_->getIsAlive()) {
        if (!joyStick_ || !joyStick_->getIsTouch()) {
            playerArcher_->setArcherStatus(ArcherSprite::kStanding);
        } else {
            const eng::Vec2 direction = joyStick_->getDirection();
            // A finger resting exactly on the centre points nowhere: the archer neither moves
            // nor turns, and it is not told to stand either, since the stick is still held.
            if (direction.x != 0.0f || direction.y != 0.0f) {
                double angle = UIUtils::getVectorRadians(direction.x, direction.y, 1.0f, 0.0f);
                if (direction.y < 0.0f)
                    angle = 2.0 * std::numbers::pi - angle;
                const auto heading = static_cast<float>(angle);
                playerArcher_->move(heading);
                if (joyStick_->getVelocity() > kAimThreshold)
                    playerArcher_->setTargetDirection(heading);
            }
        }
    }

    refushRank(1.0f);
}

void GameLayer::refushRank(float step) {
    rankRefreshCounter_ += step;
    if (!(rankRefreshCounter_ > 1.0f))
        return;
    rankRefreshCounter_ = 0.0f;

    SpriteManager::getInstance()->getAllArcherNameIndexBySort(ranking_);
    const std::vector<std::pair<int, int>>& ranking = ranking_;
    const int playerName = playerArcher_ ? playerArcher_->getNameIndex() : -1;
    const std::size_t read = std::min(ranking.size(), kRankedEntriesRead);
    const bool scoresShown = rankScoresShown_;
    rankScoresShown_ = true;
    for (std::size_t i = 0; i < read; ++i) {
        const int place = static_cast<int>(i) + 1;
        const auto [nameIndex, score] = ranking[i];
        if (place <= kRankBoardRows) {
            // Names are looked up only when a row changes hands: the lookup copies a string.
            eng::TextLabel* name = rankNames_[i];
            if (name && rankShownNames_[i] != nameIndex) {
                name->setText(DataManager::getInstance().getPlayerNameByIndex(nameIndex));
                rankShownNames_[i] = nameIndex;
            }
            // A score is formatted only when the row's number changes.
            if (!scoresShown || rankShownScores_[i] != score) {
                setLabel(rankScores_[i], score);
                rankShownScores_[i] = score;
            }
        }
        if (nameIndex == playerName)
            playerRank_ = place;
    }
}

// --- Experience and props -------------------------------------------------------------------

void GameLayer::updateArcherExpLv(int level, int exp, int score, bool levelUp) {
    setLabel(lvLabel_, level);
    if (expBar_) {
        const double percent =
            (static_cast<double>(exp) * 100.0) / (static_cast<double>(level) * 100.0);
        expBar_->setPercent(static_cast<float>(percent));
    }
    score_ = score;
    if (levelUp) {
        SoundManager::getInstance().playEffect(SoundEffect::LevelGained);
        showProp(true);
    }
}

void GameLayer::showProp(bool show) {
    if (panelProp_)
        panelProp_->setVisible(show);
    if (!show)
        return;  // the reels stay, hidden, until the next dealing replaces them

    // Deals a different prop to each slot by drawing again while the number matches an earlier
    // slot. Later slots still hold ids of the previous deal and are not compared. The loop can
    // only end if kPropCount is at least the number of slots.
    for (std::size_t slot = 0; slot < propIds_.size(); ++slot) {
        int id = 0;
        bool repeated = true;
        while (repeated) {
            id = eng::randomInt(kPropCount);
            repeated = false;
            for (std::size_t earlier = 0; earlier < slot; ++earlier)
                repeated = repeated || propIds_[earlier] == id;
        }
        propIds_[slot] = id;

        // Taking the old reel off its parent may free it, so the pointer is cleared at once. It
        // then stays null if no new reel can be made below.
        if (propNodes_[slot]) {
            propNodes_[slot]->removeFromParent();
            propNodes_[slot] = nullptr;
        }
        // The id has been dealt by now, so propIds_ is complete even without a panel to show the
        // reels.
        if (!panelProp_)
            continue;
        eng::RefPtr<PropNode> reel = PropNode::createPropNode();
        if (!reel)
            continue;
        // Slot 0 lands at x = 75 and slot 1 at 75 + 140 = 215.
        reel->setPosition(kReelFirstX + kReelSpacing * static_cast<float>(slot), kReelY);
        panelProp_->addChild(reel.get());
        propNodes_[slot] = reel.get();
        reel->setPropId(id);
    }
}

// --- Items ----------------------------------------------------------------------------------

void GameLayer::useAddHeart() {
    // Spent only when it helped: full hearts keep the item, and the player is told why.
    if (!playerArcher_ || !playerArcher_->fullHeart()) {
        if (playerArcher_)
            showNotice(eng::getLanguageCode() == "zh" ? "生命已满" : "Hearts already full");
        return;
    }
    heartItemCount_ -= 1;
    DataManager::getInstance().setDaojuNum(kHeartItem, -1);
    setLabel(daojuLabel1_, heartItemCount_);
    SoundManager::getInstance().playEffect(SoundEffect::ItemUsed);
}

void GameLayer::useDun() {
    // Likewise a shield with charges left is not topped up.
    if (!playerArcher_ || !playerArcher_->setWuDi(kShieldItemCharges)) {
        if (playerArcher_)
            showNotice(eng::getLanguageCode() == "zh" ? "护盾仍在" : "Shield still up");
        return;
    }
    shieldItemCount_ -= 1;
    DataManager::getInstance().setDaojuNum(kShieldItem, -1);
    setLabel(daojuLabel2_, shieldItemCount_);
    SoundManager::getInstance().playEffect(SoundEffect::ItemUsed);
}

void GameLayer::showNotice(const std::string& text) {
    if (notice_)
        notice_->removeFromParent();
    eng::RefPtr<eng::TextLabel> label = eng::TextLabel::create(text, "arial", 22.0f);
    if (!label)
        return;
    const eng::Size size = label->getContentSize();
    eng::RefPtr<eng::ColorLayer> box =
        eng::ColorLayer::create({8, 18, 46, 200}, size.width + 28.0f, size.height + 14.0f);
    box->setName("notice");
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition((size.width + 28.0f) / 2, (size.height + 14.0f) / 2);
    label->setTextColor({255, 255, 255, 255});
    box->addChild(label.get());
    // Above the item buttons' row, clear of the clock and the ranking board.
    box->setPosition(480.0f - (size.width + 28.0f) / 2, 150.0f);
    addChild(box.get(), kNoticeZOrder);
    box->runAction(eng::Sequence::create({eng::Delay::create(kNoticeSeconds),
                                          eng::FadeOut::create(0.3), eng::RemoveSelf::create()}));
    notice_ = box;
}

// --- Input ----------------------------------------------------------------------------------

void GameLayer::dealButtonClick(eng::Widget* sender) {
    SoundManager::getInstance().playBtnClickAudio();
    if (!sender)
        return;
    const std::string& name = sender->getName();
    SceneManager* router = SceneManager::getInstance();

    if (name == "btn_set") {
        AdsUtils::getInstance()->showIns();
        UIUtils::showDialog(panelPause_, kPauseContent, kDialogSeconds);
        pausePanelOpen_ = true;
        gamePause(true);
    } else if (name == kResumeButton) {
        UIUtils::hideDialog(panelPause_, kPauseContent, kDialogSeconds);
        pausePanelOpen_ = false;
        gamePause(false);
    } else if (name == "btn_pause_main" || name == kOverMainButton) {
        // The switch destroys this layer: nothing may touch it afterwards.
        router->addLayer(MainLayer::createLayer().get());
    } else if (name == "btn_pause_replay" || name == kOverReplayButton) {
        router->addLayer(GameLayer::createLayer(fireMode_).get());
    } else if (name == kHeartItemButton) {
        if (heartItemCount_ < 1) {
            gamePause(true);
            router->addDialog(GiftLayer::createLayer(kHeartPack).get());
        } else {
            useAddHeart();
        }
    } else if (name == kShieldItemButton) {
        if (shieldItemCount_ < 1) {
            gamePause(true);
            router->addDialog(GiftLayer::createLayer(kShieldPack).get());
        } else {
            useDun();
        }
    } else if (name == kFreshPropsButton) {
        // The match goes on while the fresh choice is offered.
        router->addDialog(GiftLayer::createLayer(kFreshPropsPack).get());
    }
}

// Fire mode 2 attacks on the press and again on each move of the finger. Fire mode 1 attacks once,
// when the finger is lifted. The button shrinks while pressed and returns to full size on either
// way of ending.
void GameLayer::dealButtonTouch(eng::Widget* sender, eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            SoundManager::getInstance().playBtnClickAudio();
            if (sender)
                sender->setScale(kShootPressedScale);
            if (fireMode_ == 2 && playerArcher_)
                playerArcher_->attack();
            isShootHeld_ = true;
            break;
        case eng::TouchPhase::Moved:
            if (fireMode_ == 2 && playerArcher_)
                playerArcher_->attack();
            isShootHeld_ = true;
            break;
        case eng::TouchPhase::Ended:
            if (sender)
                sender->setScale(1.0f);
            // Cleared together with the shot, so a lift fires at most once and a lift with no
            // press or move before it does nothing.
            if (isShootHeld_) {
                isShootHeld_ = false;
                if (fireMode_ == 1 && playerArcher_)
                    playerArcher_->attack();
            }
            break;
        case eng::TouchPhase::Cancelled:
            // The finger slid off the button before lifting: no shot in either mode.
            isShootHeld_ = false;
            if (sender)
                sender->setScale(1.0f);
            break;
    }
}

void GameLayer::onKeyReleased(eng::KeyCode key) {
    // While paused the back key would only reopen what is already up. After the clock has run
    // out the match is over but not paused, so the pause dialog still opens above the summary.
    if (key != eng::KeyCode::Back || isPause_)
        return;
    AdsUtils::getInstance()->showIns();
    UIUtils::showDialog(panelPause_, kPauseContent, kDialogSeconds);
    pausePanelOpen_ = true;
    gamePause(true);
}

// --- Resurrection and the end ---------------------------------------------------------------

void GameLayer::showResurrection() {
    if (isPause_ || isGameOver_)
        return;
    // Pausing also guards this method: a second call finds isPause_ set and returns, so offers do
    // not pile up.
    gamePause(true);
    SceneManager::getInstance()->addDialog(GiftLayer::createLayer(kResurrectionPack).get());
}

void GameLayer::playerResurrection() {
    if (playerArcher_)
        playerArcher_->resurrection();
    SoundManager::getInstance().playEffect(SoundEffect::Resurrection);
    gamePause(false);
    refush();
}

void GameLayer::gameOver(bool timeUp) {
    // A match is recorded exactly once. The clock running out and a declined resurrection offer
    // can both arrive in one frame; the second call must not count a second match or add the
    // kills again.
    if (isGameOver_)
        return;
    AdsUtils::getInstance()->showInstl();
    isGameOver_ = true;  // the archers keep moving; after a death they are already paused
    UIUtils::showDialog(panelOver_, kOverContent, kDialogSeconds);
    setLabel(overScoreLabel_, score_);

    int survival = static_cast<int>(kMatchSeconds) - static_cast<int>(remainingTime_);
    if (timeUp) {
        if (overTitle_)
            overTitle_->loadTexture("shengli_21.png");
        survival = static_cast<int>(kMatchSeconds);
    } else if (overTitle_) {
        overTitle_->loadTexture("shengli_28.png");
    }
    const int kills = playerArcher_ ? playerArcher_->getKillNum() : 0;

    DataManager& profile = DataManager::getInstance();
    profile.addPlayTimes();
    profile.setBestScore(score_);
    profile.setTotalKillNum(kills);
    profile.setSurvivalTime(survival);
    profile.setBestKillNum(kills);
    profile.setBestRank(playerRank_);
    recorded_ = Recorded{score_, kills, playerRank_};
    setLabel(overBestScoreLabel_, profile.getBestScore());
}

}  // namespace vantorel
