// One prop reel on a populated match: its layout, the icons it shows, the half-second spin and
// the touch that picks its prop for the player's archer.
#include "screens/PropNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Tuning.h"
#include "engine/input/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "platform/UIUtils.h"
#include "tables/PropTable.h"
#include "tests/game/TableRows.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace vantorel {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const eng::Vec2 kReelAt{300.0f, 200.0f};

class PropNodeTest : public test::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        log_.lines.clear();
        reel = PropNode::createPropNode();
        ASSERT_NE(reel, nullptr);
        reel->setPosition(kReelAt);
        scene->addChild(reel.get());
    }
    void TearDown() override {
        if (reel)
            reel->removeFromParent();
        reel = nullptr;
        BattleTest::TearDown();
    }

    float cellY(int index) const { return reel->getCell(index)->getPositionY(); }
    std::string icon(int index) const { return reel->getCell(index)->getPicture().getName(); }
    eng::InputDispatcher& input() { return director->getInputDispatcher(); }
    void tapReel() {
        input().touchBegan(1, kReelAt);
        input().touchEnded(1, kReelAt);
    }

    eng::RefPtr<PropNode> reel;
};

TEST_F(PropNodeTest, TheLayoutHoldsATouchableFrameAndThreeCellsOfWhichOnlyTheMiddleShows) {
    eng::RefPtr<eng::Node> file = eng::loadLayout("PropNode.csb");
    ASSERT_NE(file, nullptr);
    for (const char* name : {"img_prop", "img_prop_1", "img_prop_2", "img_prop_3", "img_prop_name"})
        EXPECT_NE(dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(file.get(), name)), nullptr)
            << name;
    EXPECT_EQ(contentErrors(), std::vector<std::string>{});

    reel->setPropId(4);
    for (int i = 0; i < 40; ++i)
        director->drawFrame(kDt);
    ASSERT_FALSE(reel->getIsSpinning());
    auto* frame = dynamic_cast<eng::ImageView*>(UIUtils::seekNodeByName(reel.get(), "img_prop"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isTouchEnabled());
    // Each cell's middle is shown (and touchable) only where the window lets it through.
    auto middleOf = [this](int index) {
        const eng::Size size = reel->getCell(index)->getContentSize();
        return reel->getCell(index)->convertToWorldSpace({size.width / 2, size.height / 2});
    };
    EXPECT_TRUE(reel->getCell(2)->hitTest(middleOf(2)));
    EXPECT_FALSE(reel->getCell(1)->hitTest(middleOf(1)));
    EXPECT_FALSE(reel->getCell(3)->hitTest(middleOf(3)));
    // The middle cell stands over the frame's middle, where the reel is placed.
    EXPECT_FLOAT_EQ(middleOf(2).x, kReelAt.x);
    EXPECT_FLOAT_EQ(middleOf(2).y, kReelAt.y);
}

TEST_F(PropNodeTest, TheCellsShowThePreviousTheDealtAndTheNextPropWrappingAtTheEnds) {
    struct Case {
        int id, top, bottom;
    };
    const int last = kPropCount - 1;
    const Case cases[] = {{0, last, 1}, {last, last - 1, 0}, {6, 5, 7}, {1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        reel->setPropId(c.id);
        EXPECT_EQ(reel->getPropId(), c.id);
        EXPECT_EQ(icon(1), "prop/propicon_" + std::to_string(c.top) + ".png");
        EXPECT_EQ(icon(2), "prop/propicon_" + std::to_string(c.id) + ".png");
        EXPECT_EQ(icon(3), "prop/propicon_" + std::to_string(c.bottom) + ".png");
        for (int cell = 1; cell <= 3; ++cell) {
            EXPECT_NE(reel->getCell(cell)->getPicture().getTexture(), nullptr);
            EXPECT_EQ(reel->getCell(cell)->getContentSize().width, 96.0f);  // sized to the icon
        }
        EXPECT_TRUE(reel->getIsSpinning());
        // The name under the reel is the dealt prop's, from the first frame of the spin.
        ASSERT_NE(reel->getNamePlate(), nullptr);
        EXPECT_EQ(reel->getNamePlate()->getPicture().getName(),
                  "propName_" + std::to_string(c.id) + ".png");
        EXPECT_NE(reel->getNamePlate()->getPicture().getTexture(), nullptr);
    }
    EXPECT_EQ(contentErrors(), std::vector<std::string>{});
}

TEST_F(PropNodeTest, SpinningCellsClimbTheReelStepAFrameAndCycleNinetyApart) {
    reel->setPropId(3);
    director->drawFrame(0.2f);  // a long frame moves no further than a short one
    // From 135, 45 and -45; the top cell rose past 135 and went under the bottom one.
    EXPECT_EQ(cellY(1), 135.0f + tuning::kReelStep - 3 * 90.0f);
    EXPECT_EQ(cellY(2), 45.0f + tuning::kReelStep);
    EXPECT_EQ(cellY(3), -45.0f + tuning::kReelStep);

    int frames = 0;
    while (reel->getIsSpinning() && frames < 60) {
        SCOPED_TRACE(frames);
        director->drawFrame(kDt);
        ++frames;
        std::vector<float> ys{cellY(1), cellY(2), cellY(3)};
        std::sort(ys.begin(), ys.end());
        EXPECT_EQ(ys[1] - ys[0], 90.0f);
        EXPECT_EQ(ys[2] - ys[1], 90.0f);
        EXPECT_LE(ys[2], 135.0f);
    }
    // 0.2 s were spun already; the first 1/60 s frame that takes the sum past 0.5 s stops it.
    float sum = 0.2f;
    int expected = 0;
    while (!(sum > 0.5f)) {
        sum += kDt;
        ++expected;
    }
    EXPECT_EQ(frames, expected);
}

TEST_F(PropNodeTest, TheSpinStopsInTheFirstFramePastHalfASecondWithTheCellsAtRest) {
    struct Case {
        float dt;
        int framesToStop;
    };
    // Exactly 0.5 s is not past it: the next frame stops the reel.
    const Case cases[] = {{0.2f, 3}, {0.25f, 3}, {0.5f, 2}, {0.6f, 1}, {kDt, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        int expected = c.framesToStop;
        if (expected < 0) {
            // As the frame times add up in float.
            float sum = 0.0f;
            expected = 0;
            while (!(sum > 0.5f)) {
                sum += c.dt;
                ++expected;
            }
        }
        // Wherever the layout or an earlier spin left the cells.
        reel->getCell(1)->setPositionY(7.0f);
        reel->getCell(2)->setPositionY(301.0f);
        reel->getCell(3)->setPositionY(-212.5f);
        reel->setPropId(11);
        for (int frame = 1; frame < expected; ++frame)
            director->drawFrame(c.dt);
        EXPECT_TRUE(reel->getIsSpinning());
        director->drawFrame(c.dt);
        EXPECT_FALSE(reel->getIsSpinning());
        EXPECT_EQ(cellY(1), 135.0f);
        EXPECT_EQ(cellY(2), 45.0f);
        EXPECT_EQ(cellY(3), -45.0f);
        EXPECT_EQ(icon(2), "prop/propicon_11.png");
        director->drawFrame(c.dt);  // at rest it stays put
        EXPECT_EQ(cellY(2), 45.0f);
    }
}

TEST_F(PropNodeTest, ATouchDuringTheSpinPicksThePropAtOnceAndASecondTouchDoesNothing) {
    reel->setPropId(test::propWith(PropEffect::BackArrow));
    director->drawFrame(kDt);
    ASSERT_TRUE(reel->getIsSpinning());
    ASSERT_EQ(player()->getBackBulletNum(), 0);

    input().touchBegan(1, kReelAt);
    EXPECT_TRUE(reel->getIsChosen());
    EXPECT_EQ(player()->getBackBulletNum(), 1);
    input().touchEnded(1, kReelAt);

    tapReel();
    EXPECT_EQ(player()->getBackBulletNum(), 1);
    // The spin it was touched in still runs to its end.
    EXPECT_TRUE(reel->getIsSpinning());
    for (int i = 0; i < 40; ++i)
        director->drawFrame(kDt);
    EXPECT_FALSE(reel->getIsSpinning());
    EXPECT_EQ(cellY(2), 45.0f);
}

TEST_F(PropNodeTest, AFingerOnTheNameUnderTheReelPicksItsProp) {
    reel->setPropId(12);  // two more hearts
    const int hearts = player()->getMaxHp();
    const eng::Size size = reel->getNamePlate()->getContentSize();
    const eng::Vec2 onName =
        reel->getNamePlate()->convertToWorldSpace({size.width / 2, size.height / 2});
    ASSERT_LT(onName.y, kReelAt.y - 45.0f) << "below the window the icons spin in";
    input().touchBegan(1, onName);
    input().touchEnded(1, onName);
    EXPECT_TRUE(reel->getIsChosen());
    EXPECT_EQ(player()->getMaxHp(), hearts + 2);
}

TEST_F(PropNodeTest, OnlyTheBeginningOfATouchPicks) {
    reel->setPropId(test::propWith(PropEffect::FrontArrow));
    for (eng::TouchPhase phase :
         {eng::TouchPhase::Moved, eng::TouchPhase::Ended, eng::TouchPhase::Cancelled}) {
        reel->dealButtonTouch(nullptr, phase);
        EXPECT_FALSE(reel->getIsChosen());
    }
    // A finger that comes down beside the reel and slides onto it picks nothing either.
    input().touchBegan(2, {kReelAt.x + 200.0f, kReelAt.y});
    input().touchMoved(2, kReelAt);
    input().touchEnded(2, kReelAt);
    EXPECT_FALSE(reel->getIsChosen());
    EXPECT_EQ(player()->getFrontBulletNum(), 1);

    reel->dealButtonTouch(nullptr, eng::TouchPhase::Began);
    EXPECT_TRUE(reel->getIsChosen());
    EXPECT_EQ(player()->getFrontBulletNum(), 2);
}

}  // namespace
}  // namespace vantorel
