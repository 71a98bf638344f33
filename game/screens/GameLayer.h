#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/BaseLayer.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyListener.h"

namespace eng {
class Button;
class DigitLabel;
class ImageView;
class ProgressBar;
class TextLabel;
class Widget;
enum class TouchPhase;
}  // namespace eng

namespace vantorel {

class ArcherSprite;
class GameMap;
class JoyStick;
class PropNode;

// The battle screen: hosts one match from creation to game over — the clock, joystick steering,
// shooting, the HUD and ranking board, items, pause, the resurrection offer, the prop choice and
// the game-over summary that records the match.
class GameLayer : public BaseLayer {
  public:
    // The name the router finds the battle screen by, and the nodes of "GameLayer.csb"
    // that code outside the screen reaches by name (the desktop's keys, the bot, the trace).
    static constexpr const char* kLayerName = "GameLayer";
    static constexpr const char* kShootButton = "btn_shoot";
    static constexpr const char* kHeartItemButton = "btn_daoju_1";
    static constexpr const char* kShieldItemButton = "btn_daoju_2";
    static constexpr const char* kFreshPropsButton = "btn_refushProp";
    static constexpr const char* kPropPanel = "panel_prop";
    static constexpr const char* kJoystickPanel = "panel_joystick";
    static constexpr const char* kPausePanel = "panel_pause";
    static constexpr const char* kOverPanel = "panel_over";
    static constexpr const char* kResumeButton = "btn_pause_continue";
    static constexpr const char* kOverReplayButton = "btn_over_replay";
    static constexpr const char* kOverMainButton = "btn_over_main";

    static constexpr float kMatchSeconds = 600.0f;

    static eng::RefPtr<GameLayer> create();
    static eng::RefPtr<GameLayer> createLayer(int fireMode);
    // The battle screen that entered the running scene last and has not left it, or null: a
    // per-step question (the bot, the recorder, the match's tracker) answered without a search.
    static GameLayer* getRunning() { return running_; }

    void onEnter() override;
    void onExit() override;

    void initData() override;
    void initUI() override;
    void refush() override;

    void gamePause(bool pause);
    void gameOver(bool timeUp);
    void showResurrection();
    void playerResurrection();
    void updateArcherExpLv(int level, int exp, int score, bool levelUp);
    void showProp(bool show);
    void useAddHeart();
    void useDun();
    void refushRank(float step);

    void dealButtonClick(eng::Widget* sender);
    void dealButtonTouch(eng::Widget* sender, eng::TouchPhase phase);
    void onKeyReleased(eng::KeyCode key);
    void update(float dt) override;

    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getFireMode() const { return fireMode_; }
    bool getIsGameOver() const { return isGameOver_; }
    bool getIsPause() const { return isPause_; }
    // From the pause button or the back key until Continue.
    bool isPausePanelOpen() const { return pausePanelOpen_; }
    // A brief line on screen ("notice"), for an action that did nothing, so it is not silent.
    void showNotice(const std::string& text);
    eng::Node* getNotice() const {
        return notice_ && notice_->getParent() ? notice_.get() : nullptr;
    }
    int getHeartItemCount() const { return heartItemCount_; }
    int getShieldItemCount() const { return shieldItemCount_; }
    int getPlayerRank() const { return playerRank_; }
    // What the end of the match put into the profile. Arrows still in flight may kill after
    // the end, so the live figures can run ahead of these.
    struct Recorded {
        int score = 0;
        int kills = 0;
        int rank = 15;
    };
    const Recorded& getRecorded() const { return recorded_; }
    float getRemainingTime() const { return remainingTime_; }
    ArcherSprite* getPlayerArcher() const { return playerArcher_; }
    GameMap* getGameMap() const { return gameMap_; }
    JoyStick* getJoyStick() const;
    const std::array<int, 3>& getPropIds() const { return propIds_; }
    PropNode* getPropNode(int slot) const { return propNodes_[static_cast<std::size_t>(slot)]; }
    eng::Node* getLayoutRoot() const { return layoutRoot_; }

  protected:
    bool init() override;

  private:
    GameLayer() = default;
    static inline GameLayer* running_ = nullptr;
    void loadMap();
    void loadRocker();

    int score_ = 0;
    int fireMode_ = 1;
    bool isGameOver_ = false;
    bool isPause_ = false;
    int heartItemCount_ = 0;
    int shieldItemCount_ = 0;
    int playerRank_ = 15;
    Recorded recorded_;
    float remainingTime_ = kMatchSeconds;
    float rankRefreshCounter_ = 0.0f;
    bool isShootHeld_ = false;
    ArcherSprite* playerArcher_ = nullptr;  // a child of the map
    GameMap* gameMap_ = nullptr;            // a child of this layer
    eng::RefPtr<JoyStick> joyStick_;
    eng::RefPtr<eng::KeyListener> keyListener_;

    // Nodes of "GameLayer.csb", found once at creation (null when the layout lacks them).
    eng::Node* layoutRoot_ = nullptr;
    eng::Node* panelPause_ = nullptr;
    bool pausePanelOpen_ = false;
    eng::RefPtr<eng::Node> notice_;
    static constexpr int kNoticeZOrder = 5;
    static constexpr double kNoticeSeconds = 1.5;
    eng::Node* panelOver_ = nullptr;
    eng::Node* panelJoystick_ = nullptr;
    eng::Node* panelProp_ = nullptr;
    eng::Button* btnShoot_ = nullptr;
    eng::DigitLabel* lvLabel_ = nullptr;
    eng::DigitLabel* timeLabel_ = nullptr;
    eng::DigitLabel* daojuLabel1_ = nullptr;
    eng::DigitLabel* daojuLabel2_ = nullptr;
    eng::DigitLabel* overScoreLabel_ = nullptr;
    eng::DigitLabel* overBestScoreLabel_ = nullptr;
    eng::ProgressBar* expBar_ = nullptr;
    std::array<eng::TextLabel*, 4> rankNames_{};
    std::vector<std::pair<int, int>> ranking_;           // reused by every refresh
    std::array<int, 4> rankShownNames_{-1, -1, -1, -1};  // name index each row shows
    std::array<eng::DigitLabel*, 4> rankScores_{};
    std::array<int, 4> rankShownScores_{};  // the score each row shows, once rankScoresShown_
    bool rankScoresShown_ = false;
    int clockShown_ = -1;  // minutes * 100 + seconds, as the clock label shows them
    eng::ImageView* overTitle_ = nullptr;

    std::array<PropNode*, 3> propNodes_{};  // children of the prop panel
    std::array<int, 3> propIds_{};
};

}  // namespace vantorel
