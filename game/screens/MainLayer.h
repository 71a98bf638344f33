#pragma once

#include <array>

#include "app/BaseLayer.h"

namespace eng {
class Button;
class DigitLabel;
class TextLabel;
class Widget;
}  // namespace eng

namespace vantorel {

// The main menu: the player's name, statistics and help panels, the music switch, the two
// start buttons, the skin shop and the two gift packs.
class MainLayer : public BaseLayer {
  public:
    // The name the router finds the menu by, and the nodes of "MainLayer.csb" that code
    // outside the screen reaches by name.
    static constexpr const char* kLayerName = "MainLayer";
    static constexpr const char* kStartButton1 = "btn_game_1";
    static constexpr const char* kStartButton2 = "btn_game_2";
    static constexpr const char* kHelpPanel = "panel_help";
    static constexpr const char* kInfoPanel = "panel_info";
    static constexpr const char* kHelpBackButton = "btn_help_back";
    static constexpr const char* kInfoBackButton = "btn_info_back";

    static eng::RefPtr<MainLayer> create();
    static eng::RefPtr<MainLayer> createLayer();

    void initData() override;
    void initUI() override;
    void dealButtonClick(eng::Widget* sender);
    void setPlayerName(bool change);

    bool getIsMusic() const { return isMusic_; }
    eng::Node* getLayoutRoot() const { return layoutRoot_; }

  protected:
    bool init() override;

  private:
    MainLayer() = default;

    eng::Node* layoutRoot_ = nullptr;
    eng::Node* mainPanel_ = nullptr;
    eng::Node* helpPanel_ = nullptr;
    eng::Node* infoPanel_ = nullptr;
    bool isMusic_ = true;
    eng::Button* musicButton_ = nullptr;
    eng::TextLabel* nameLabel_ = nullptr;
    // bestTime, bestKillNum, rankNum, totalKillNum, score, gameTimes
    std::array<eng::DigitLabel*, 6> statLabels_{};
    int playTimes_ = 0;
    int bestScore_ = 0;
    int totalKills_ = 0;
    int survivalMinutes_ = 0;
    int survivalSeconds_ = 0;
    int bestKills_ = 0;
    int bestRank_ = 10;
};

}  // namespace vantorel
