// Keys and controller inputs as fingers: what touches reach a listener, and where.
#include "engine/input/VirtualFingers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchListener.h"
#include "tests/engine/EngineFixture.h"

using namespace eng;

namespace {

struct Seen {
    char phase;  // b(egan), m(oved), e(nded), c(ancelled)
    int id;
    Vec2 at;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.phase << s.id << "@(" << s.at.x << ", " << s.at.y << ")";
}

// A screen that claims every touch and writes down what it sees.
class VirtualFingersTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node.get());
        listener = TouchListener::create();
        listener->onBegan = [this](const Touch& t) {
            seen.push_back({'b', t.getId(), t.getLocation()});
            return true;
        };
        listener->onMoved = [this](const Touch& t) {
            seen.push_back({'m', t.getId(), t.getLocation()});
        };
        listener->onEnded = [this](const Touch& t) {
            seen.push_back({'e', t.getId(), t.getLocation()});
        };
        listener->onCancelled = [this](const Touch& t) {
            seen.push_back({'c', t.getId(), t.getLocation()});
        };
        input().addListener(listener.get(), node.get());
    }

    InputDispatcher& input() { return director->getInputDispatcher(); }
    bool key(KeyCode code, bool down) { return fingers.keyChanged(code, down, input()); }
    std::vector<Seen> take() { return std::exchange(seen, {}); }

    VirtualFingers fingers;
    RefPtr<Node> node;
    RefPtr<TouchListener> listener;
    std::vector<Seen> seen;
};

TEST_F(VirtualFingersTest, AHoldFingerFollowsItsKeysAndStaysWhereItLanded) {
    Vec2 button{800, 100};
    const int shoot = fingers.addHoldFinger([&] { return std::optional<Vec2>(button); });
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindKey(KeyCode::J, shoot);
    const int id = fingers.touchIdOf(shoot);
    EXPECT_GE(id, VirtualFingers::kFirstTouchId) << "clear of real fingers";

    EXPECT_TRUE(key(KeyCode::Space, true));
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, {800, 100}}}));
    EXPECT_TRUE(key(KeyCode::Space, true)) << "a repeat";
    button = {10, 10};  // the layout moves while the key is held: the finger does not
    EXPECT_TRUE(key(KeyCode::J, true));
    EXPECT_TRUE(key(KeyCode::Space, false));
    EXPECT_EQ(take(), std::vector<Seen>{}) << "J still holds it";
    EXPECT_TRUE(fingers.isDown(shoot));
    EXPECT_TRUE(key(KeyCode::J, false));
    EXPECT_EQ(take(), (std::vector<Seen>{{'e', id, {800, 100}}}));
    EXPECT_FALSE(fingers.isDown(shoot));

    // Pressed again it lands where the control is now.
    key(KeyCode::J, true);
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, {10, 10}}}));
    EXPECT_FALSE(key(KeyCode::Enter, true)) << "unbound keys are not taken";
}

TEST_F(VirtualFingersTest, ATapFingerPressesAndLiftsOncePerPress) {
    const int item = fingers.addTapFinger([] { return std::optional<Vec2>(Vec2{600, 50}); });
    fingers.bindKey(KeyCode::Digit1, item);
    const int id = fingers.touchIdOf(item);
    key(KeyCode::Digit1, true);
    key(KeyCode::Digit1, true);  // held: no second tap
    key(KeyCode::Digit1, false);
    key(KeyCode::Digit1, true);
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, {600, 50}},
                                         {'e', id, {600, 50}},
                                         {'b', id, {600, 50}},
                                         {'e', id, {600, 50}}}));
    EXPECT_FALSE(fingers.isDown(item));
}

TEST_F(VirtualFingersTest, AStickFingerReachesAlongTheHeldDirections) {
    const Vec2 centre{140, 100};
    const int stick = fingers.addStickFinger([&] { return std::optional<Vec2>(centre); }, 70);
    fingers.bindKeyDirection(KeyCode::W, stick, {0, 1});
    fingers.bindKeyDirection(KeyCode::S, stick, {0, -1});
    fingers.bindKeyDirection(KeyCode::D, stick, {1, 0});
    fingers.bindPadStick(PadStick::Left, stick);
    const int id = fingers.touchIdOf(stick);
    const float diagonal = 70.0f / std::sqrt(2.0f);

    key(KeyCode::W, true);
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, centre}, {'m', id, {140, 170}}}));
    key(KeyCode::D, true);
    std::vector<Seen> moved = take();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].at.x, 140 + diagonal, 1e-3);
    EXPECT_NEAR(moved[0].at.y, 100 + diagonal, 1e-3) << "a diagonal reaches as far";
    key(KeyCode::D, false);
    key(KeyCode::S, true);  // opposite keys cancel: back at the centre, still held
    EXPECT_EQ(take(), (std::vector<Seen>{{'m', id, {140, 170}}, {'m', id, centre}}));
    EXPECT_TRUE(fingers.isDown(stick));
    key(KeyCode::W, false);
    key(KeyCode::S, false);
    EXPECT_EQ(take(), (std::vector<Seen>{{'m', id, {140, 30}}, {'e', id, {140, 30}}}));

    // A controller stick pushed halfway reaches halfway; with a key on top it is capped.
    EXPECT_TRUE(fingers.padStickMoved(PadStick::Left, {0.5f, 0.0f}, input()));
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, centre}, {'m', id, {175, 100}}}));
    key(KeyCode::D, true);
    EXPECT_EQ(take(), (std::vector<Seen>{{'m', id, {210, 100}}}));
    key(KeyCode::D, false);
    fingers.padStickMoved(PadStick::Left, {}, input());
    EXPECT_EQ(take(), (std::vector<Seen>{{'m', id, {175, 100}}, {'e', id, {175, 100}}}));
    EXPECT_FALSE(fingers.padStickMoved(PadStick::Right, {1, 0}, input()));
}

TEST_F(VirtualFingersTest, ControllerButtonsShareAFingerWithKeys) {
    const int shoot = fingers.addHoldFinger([] { return std::optional<Vec2>(Vec2{5, 5}); });
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindPadButton(PadButton::A, shoot);
    fingers.bindPadButton(PadButton::RightTrigger, shoot);
    const int id = fingers.touchIdOf(shoot);
    EXPECT_TRUE(fingers.padButtonChanged(PadButton::RightTrigger, true, input()));
    key(KeyCode::Space, true);
    fingers.padButtonChanged(PadButton::RightTrigger, false, input());
    EXPECT_TRUE(fingers.isDown(shoot));
    key(KeyCode::Space, false);
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', id, {5, 5}}, {'e', id, {5, 5}}}));
    EXPECT_FALSE(fingers.padButtonChanged(PadButton::B, true, input()));
}

TEST_F(VirtualFingersTest, WithNowhereToPressNothingHappensUntilPressedAgain) {
    std::optional<Vec2> control;  // not on screen
    const int shoot = fingers.addHoldFinger([&] { return control; });
    const int stick = fingers.addStickFinger([&] { return control; }, 70);
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindKeyDirection(KeyCode::W, stick, {0, 1});
    fingers.bindKeyDirection(KeyCode::D, stick, {1, 0});
    key(KeyCode::Space, true);
    key(KeyCode::W, true);
    control = Vec2{300, 300};  // the battle starts while the keys are still held
    key(KeyCode::D, true);
    EXPECT_EQ(take(), std::vector<Seen>{});
    EXPECT_FALSE(fingers.isDown(shoot));
    EXPECT_FALSE(fingers.isDown(stick));
    key(KeyCode::Space, false);
    key(KeyCode::W, false);
    key(KeyCode::D, false);
    EXPECT_EQ(take(), std::vector<Seen>{});
    key(KeyCode::Space, true);
    EXPECT_EQ(take(), (std::vector<Seen>{{'b', fingers.touchIdOf(shoot), {300, 300}}}));
}

TEST_F(VirtualFingersTest, ReleasingAllCancelsTheFingersAndForgetsTheKeys) {
    const int shoot = fingers.addHoldFinger([] { return std::optional<Vec2>(Vec2{1, 2}); });
    const int stick = fingers.addStickFinger(
        [] {
            return std::optional<Vec2>(Vec2{100, 100});
        },
        10);
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindKeyDirection(KeyCode::A, stick, {-1, 0});
    key(KeyCode::Space, true);
    key(KeyCode::A, true);
    take();
    fingers.releaseAll(input());
    EXPECT_EQ(take(), (std::vector<Seen>{{'c', fingers.touchIdOf(shoot), {1, 2}},
                                         {'c', fingers.touchIdOf(stick), {90, 100}}}));
    EXPECT_EQ(input().getTouchCount(), 0u);
    // The releases that arrive later change nothing; a new press starts afresh.
    key(KeyCode::Space, false);
    key(KeyCode::A, false);
    EXPECT_EQ(take(), std::vector<Seen>{});
    key(KeyCode::A, true);
    EXPECT_EQ(take().front(), (Seen{'b', fingers.touchIdOf(stick), {100, 100}}));
    fingers.clear(input());
    EXPECT_EQ(take(), (std::vector<Seen>{{'c', fingers.touchIdOf(stick), {90, 100}}}));
    EXPECT_EQ(fingers.fingerCount(), 0u);
    EXPECT_FALSE(key(KeyCode::A, true));
}

}  // namespace

TEST_F(VirtualFingersTest, AHeldHoldFingerMovesAQuarterPointAndBackEveryFrame) {
    const int shoot = fingers.addHoldFinger([] { return std::optional<Vec2>(Vec2{800, 100}); });
    const int stick = fingers.addStickFinger(
        [] {
            return std::optional<Vec2>(Vec2{100, 100});
        },
        50.0f);
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindKeyDirection(KeyCode::D, stick, {1, 0});
    const int id = fingers.touchIdOf(shoot);
    fingers.everyFrame(input());
    EXPECT_EQ(take(), std::vector<Seen>{}) << "nothing held, nothing moves";

    key(KeyCode::Space, true);
    key(KeyCode::D, true);
    take();
    for (int frame = 0; frame < 3; ++frame)
        fingers.everyFrame(input());
    const float nudged = 800 + VirtualFingers::kHeldNudge;
    EXPECT_EQ(take(),
              (std::vector<Seen>{
                  {'m', id, {nudged, 100}}, {'m', id, {800, 100}}, {'m', id, {nudged, 100}}}))
        << "only the hold finger; the stick finger stays at its reach";
    key(KeyCode::Space, false);
    EXPECT_EQ(take(), (std::vector<Seen>{{'e', id, {nudged, 100}}}));
    fingers.everyFrame(input());
    EXPECT_EQ(take(), std::vector<Seen>{});
}

TEST_F(VirtualFingersTest, FiltersClaimPressesButNeverReleases) {
    const int shoot = fingers.addHoldFinger([] { return std::optional<Vec2>(Vec2{5, 5}); });
    const int confirm = fingers.addTapFinger([] { return std::optional<Vec2>(Vec2{9, 9}); });
    fingers.bindKey(KeyCode::Space, shoot);
    fingers.bindPadButton(PadButton::A, shoot);
    bool claiming = false;
    std::vector<KeyCode> keysSeen;
    fingers.setKeyFilter([&](KeyCode k) {
        keysSeen.push_back(k);
        return claiming;
    });
    fingers.setPadFilter([&](PadButton) { return claiming; });

    key(KeyCode::Space, true);  // not claimed: the finger goes down
    claiming = true;
    EXPECT_TRUE(key(KeyCode::Space, false)) << "the release still reaches the finger";
    EXPECT_FALSE(fingers.isDown(shoot));
    EXPECT_TRUE(key(KeyCode::Space, true));
    EXPECT_TRUE(fingers.padButtonChanged(PadButton::A, true, input()));
    EXPECT_FALSE(fingers.isDown(shoot)) << "claimed presses hold nothing";
    EXPECT_EQ(keysSeen, (std::vector<KeyCode>{KeyCode::Space, KeyCode::Space}))
        << "the filter sees presses only";

    const int id = fingers.touchIdOf(shoot);
    const int tapId = fingers.touchIdOf(confirm);
    fingers.tap(confirm, input());
    fingers.tap(shoot, input());  // not a tap finger: nothing
    EXPECT_EQ(
        take(),
        (std::vector<Seen>{
            {'b', id, {5, 5}}, {'e', id, {5, 5}}, {'b', tapId, {9, 9}}, {'e', tapId, {9, 9}}}));
}
