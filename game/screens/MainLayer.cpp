#include "screens/MainLayer.h"

#include <cstdio>
#include <string>

#include "app/SceneManager.h"
#include "data/DataManager.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/AdsUtils.h"
#include "platform/SoundManager.h"
#include "platform/UIUtils.h"
#include "screens/GameLayer.h"
#include "screens/GiftLayer.h"
#include "screens/ShopLayer.h"
#include "tables/GiftPackTable.h"

namespace vantorel {

namespace {

constexpr const char* kLayoutFile = "MainLayer.csb";
constexpr float kPanelDuration = 0.2f;
constexpr int kMenuTrack = 1;

constexpr const char* kMusicOnPicture = "shezhi.png";
constexpr const char* kMusicOffPicture = "music_2.png";

// The buttons that share the one click handler, in the order they are wired.
constexpr const char* kButtons[] = {"btn_help",
                                    "btn_info",
                                    "btn_gift_1",
                                    "btn_gift_2",
                                    "btn_shop",
                                    MainLayer::kStartButton1,
                                    MainLayer::kStartButton2,
                                    "btn_refush",
                                    MainLayer::kHelpBackButton,
                                    MainLayer::kInfoBackButton};

// Same order as statLabels_.
constexpr const char* kStatLabels[] = {"atlasLabel_bestTime", "atlasLabel_bestKillNum",
                                       "atlasLabel_rankNum",  "atlasLabel_totalKillNum",
                                       "atlasLabel_score",    "atlasLabel_gameTimes"};

// One particle effect and where it goes. The table below uses two effect files twice each, once
// toward either side of the panel.
struct Decoration {
    const char* file;
    eng::Vec2 position;  // within the main panel
};
constexpr Decoration kParticles[] = {
    {"lizi_21.plist", {55, 205}},
    {"lizi_21.plist", {890, 205}},
    {"lizi_24.plist", {820, 300}},
    {"lizi_24.plist", {150, 300}},
};

// Pictures with words: loaded by bare name so that the language folder at the end of the
// search paths supplies them.
struct Picture {
    const char* node;
    const char* file;
};
constexpr Picture kImagePictures[] = {
    {"img_info_title", "shengli_34.png"},
    {"img_info_gametimes", "shengli_33.png"},
    {"img_info_totalkill", "shengli_15.png"},
    {"img_info_killnum", "shengli_14.png"},
    {"img_info_bestscore", "shengli_7.png"},
    {"img_info_bestrank", "shengli_19.png"},
    {"img_info_shengcimshijian", "shengli_20.png"},
    {"img_help_title", "shengli_32.png"},
    {"img_help_tips1", "shengli_23.png"},
    {"img_help_tips2", "shengli_10.png"},
    {"img_help_teach", "shengli_2.png"},
    {"img_logo", "mngzi.png"},
};
constexpr Picture kButtonPictures[] = {
    {"btn_info", "ziliao.png"},
    {"btn_help", "HELP.png"},
    {"btn_shop", "shop.png"},
    {MainLayer::kStartButton1, "kaishi.png"},
    {MainLayer::kStartButton2, "wuxianhuoli.png"},
};

// Pads both parts to two digits, so 2 minutes 5 seconds gives "02/05". snprintf never writes past
// the 16 bytes; longer text would be cut to 15 characters.
std::string formatBestTime(int minutes, int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", minutes, seconds);
    return text;
}

}  // namespace

eng::RefPtr<MainLayer> MainLayer::create() {
    return createWith(eng::RefPtr<MainLayer>(new MainLayer()));
}

eng::RefPtr<MainLayer> MainLayer::createLayer() {
    return createNamed<MainLayer>(kLayerName);
}

bool MainLayer::init() {
    if (!BaseLayer::init())
        return false;
    // Music and name come after the base initialisation succeeds; setPlayerName writes to the
    // label that initUI looks up.
    SoundManager::getInstance().playGameBgMusic(kMenuTrack);
    setPlayerName(false);
    // The menu registers no key listener of its own: the back key is the host activity's here.
    return true;
}

// Takes a snapshot of the profile. The statistics on screen come from these copies, so later
// changes in DataManager do not reach the labels by themselves.
void MainLayer::initData() {
    const DataManager& data = DataManager::getInstance();
    isMusic_ = data.getIsMusic();
    playTimes_ = data.getPlayTimes();
    bestScore_ = data.getBestScore();
    totalKills_ = data.getTotalKillNum();
    const int survival = data.getSurvivalTime();
    // Splits the total seconds for display: 125 gives 125 / 60.0 = 2.08, cut to 2 minutes, and 125
    // % 60 = 5 seconds.
    survivalMinutes_ = static_cast<int>(survival / 60.0);
    survivalSeconds_ = survival % 60;
    bestKills_ = data.getBestKillNum();
    bestRank_ = data.getBestRank();
}

void MainLayer::initUI() {
    eng::RefPtr<eng::Node> root = eng::loadLayout(kLayoutFile);
    if (!root)
        return;  // already reported; the menu stays empty rather than failing
    layoutRoot_ = root.get();
    addChild(layoutRoot_);

    mainPanel_ = layoutRoot_->getChildByName("panel_main");
    helpPanel_ = layoutRoot_->getChildByName(kHelpPanel);
    infoPanel_ = layoutRoot_->getChildByName(kInfoPanel);

    auto onClick = [this](eng::Widget* sender) { dealButtonClick(sender); };
    for (const char* name : kButtons) {
        eng::Button* button = UIUtils::initButtonClick(layoutRoot_, name, onClick);
        if (button && std::string(name) == "btn_shop")
            UIUtils::showShakeAction(button, 1.0f, true);
    }

    if (mainPanel_) {
        for (const Decoration& decoration : kParticles) {
            eng::RefPtr<eng::ParticleEmitter> particle = UIUtils::getParticle(decoration.file);
            if (!particle)
                continue;
            particle->setPosition(decoration.position);
            mainPanel_->addChild(particle.get());
        }
    }

    musicButton_ = UIUtils::initButtonClick(layoutRoot_, "btn_music", onClick);

    nameLabel_ = dynamic_cast<eng::TextLabel*>(UIUtils::seekNodeByName(layoutRoot_, "text_name"));
    for (std::size_t i = 0; i < statLabels_.size(); ++i)
        statLabels_[i] =
            dynamic_cast<eng::DigitLabel*>(UIUtils::seekNodeByName(layoutRoot_, kStatLabels[i]));

    const std::string values[] = {formatBestTime(survivalMinutes_, survivalSeconds_),
                                  UIUtils::toString(bestKills_),
                                  UIUtils::toString(bestRank_),
                                  UIUtils::toString(totalKills_),
                                  UIUtils::toString(bestScore_),
                                  UIUtils::toString(playTimes_)};
    for (std::size_t i = 0; i < statLabels_.size(); ++i)
        if (statLabels_[i])
            statLabels_[i]->setText(values[i]);

    if (musicButton_)
        musicButton_->loadNormalTexture(isMusic_ ? kMusicOnPicture : kMusicOffPicture);

    for (const Picture& picture : kImagePictures)
        if (auto* image =
                dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(layoutRoot_, picture.node)))
            image->loadTexture(picture.file);
    for (const Picture& picture : kButtonPictures)
        if (auto* button =
                dynamic_cast<eng::Button*>(UIUtils::seekNodeByName(layoutRoot_, picture.node)))
            button->loadNormalTexture(picture.file);
}

void MainLayer::dealButtonClick(eng::Widget* sender) {
    if (!sender)
        return;
    const std::string name = sender->getName();
    // Asked before the music switch below flips: turning music off still clicks, on does not.
    SoundManager::getInstance().playBtnClickAudio();

    SceneManager* router = SceneManager::getInstance();
    if (name == "btn_help") {
        AdsUtils::getInstance()->showIns();
        UIUtils::showDialog(helpPanel_, "img_help", kPanelDuration);
    } else if (name == "btn_info") {
        AdsUtils::getInstance()->showIns();
        UIUtils::showDialog(infoPanel_, "img_info", kPanelDuration);
    } else if (name == kHelpBackButton) {
        UIUtils::hideDialog(helpPanel_, "img_help", kPanelDuration);
    } else if (name == kInfoBackButton) {
        UIUtils::hideDialog(infoPanel_, "img_info", kPanelDuration);
    } else if (name == "btn_music") {
        isMusic_ = !isMusic_;
        if (musicButton_)
            musicButton_->loadNormalTexture(isMusic_ ? kMusicOnPicture : kMusicOffPicture);
        DataManager::getInstance().setIsMusic(isMusic_);
    } else if (name == "btn_gift_1") {
        router->addDialog(GiftLayer::createLayer(kHeartPack).get());
    } else if (name == "btn_gift_2") {
        router->addDialog(GiftLayer::createLayer(kShieldPack).get());
    } else if (name == "btn_shop") {
        AdsUtils::getInstance()->showIns();
        router->addDialog(ShopLayer::createLayer().get());
    } else if (name == kStartButton1 || name == kStartButton2) {
        // The switch removes this menu; nothing of it may be touched afterwards.
        router->addLayer(GameLayer::createLayer(name == kStartButton1 ? 1 : 2).get());
    } else if (name == "btn_refush") {
        setPlayerName(true);
    }
}

// With change set, a random name index is drawn; otherwise the current one is used, as when the
// menu opens. The index is fetched before the label is tested, so the draw happens even when the
// layout has no name label.
void MainLayer::setPlayerName(bool change) {
    DataManager& data = DataManager::getInstance();
    const int index = change ? data.getRandomNameIndex() : data.getNameIndex();
    if (!nameLabel_)
        return;
    nameLabel_->setText(data.getPlayerNameByIndex(index));
    nameLabel_->setTextColor({255, 0, 255, 255});
}

}  // namespace vantorel
