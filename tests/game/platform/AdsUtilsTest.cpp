/*
 * Tests that AdsUtils asks the installed host whether it has a method, logs the answer as true or
 * false, and makes the call only if the answer was yes. The tests swap a fake host in and out
 * through setHostBridge, whose setting outlasts a single test, and compare the captured log with
 * the calls the fake received.
 */
#include "platform/AdsUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/HostBridge.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel {
namespace {

// A host that has only the methods it is given and records the calls it receives.
class FakeHost : public HostBridge {
  public:
    FakeHost(std::vector<std::string> methods, std::vector<std::string>& calls)
        : methods_(std::move(methods)), calls_(calls) {}
    bool hasMethod(const char* name) const override {
        for (const std::string& m : methods_)
            if (m == name)
                return true;
        return false;
    }
    void showInstlStatic() override { calls_.push_back("showInstlStatic"); }
    void setIsShowExitDialog(int show) override {
        calls_.push_back("setIsShowExitDialog " + std::to_string(show));
    }

  private:
    std::vector<std::string> methods_;
    // Refers to the fixture's list, so the record can still be read after the host is gone. The
    // list must outlive the host.
    std::vector<std::string>& calls_;
};

class AdsUtilsTest : public ::testing::Test {
  protected:
    // The fake holds a reference into this fixture, so it has to be removed before the fixture's
    // members are destroyed.
    void TearDown() override { setHostBridge(nullptr); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const eng::test::LogLine& line : log.lines)
            out.push_back(line.text);
        return out;
    }

    eng::test::LogCapture log;
    std::vector<std::string> calls;
};

using Lines = std::vector<std::string>;

TEST_F(AdsUtilsTest, WithoutAHostTheAdvertisementIsSkippedAndSaidSo) {
    AdsUtils::getInstance()->showInstl();
    EXPECT_EQ(texts(), (Lines{"jni:showInstlStatic false"}));

    log.lines.clear();
    // showIns puts a line of its own in front of the one showInstl writes.
    AdsUtils::getInstance()->showIns();
    EXPECT_EQ(texts(), (Lines{"XXXXXXXXXXXXXXX     SHOW INS", "jni:showInstlStatic false"}));
    for (const eng::test::LogLine& line : log.lines)
        EXPECT_EQ(line.priority, eng::LogPriority::Debug);
    // With no host set, the bridge can still be asked and answers no to both methods.
    EXPECT_FALSE(getHostBridge().hasMethod("showInstlStatic"));
    EXPECT_FALSE(getHostBridge().hasMethod("setIsShowExitDialog"));
}

TEST_F(AdsUtilsTest, AHostWithTheMethodIsCalledAfterTheLine) {
    setHostBridge(std::make_unique<FakeHost>(Lines{"showInstlStatic"}, calls));
    AdsUtils::getInstance()->showIns();
    EXPECT_EQ(texts(), (Lines{"XXXXXXXXXXXXXXX     SHOW INS", "jni:showInstlStatic true"}));
    EXPECT_EQ(calls, (Lines{"showInstlStatic"}));
}

TEST_F(AdsUtilsTest, AHostLackingTheMethodIsNotCalled) {
    // A host is present but has just the other method, so the answer depends on the method and not
    // on there being a host.
    setHostBridge(std::make_unique<FakeHost>(Lines{"setIsShowExitDialog"}, calls));
    AdsUtils::getInstance()->showInstl();
    EXPECT_EQ(texts(), (Lines{"jni:showInstlStatic false"}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdsUtilsTest, RemovingTheHostGoesBackToNoHost) {
    setHostBridge(std::make_unique<FakeHost>(Lines{"showInstlStatic"}, calls));
    setHostBridge(nullptr);
    AdsUtils::getInstance()->showInstl();
    EXPECT_EQ(texts(), (Lines{"jni:showInstlStatic false"}));
    // The fake did have the method, so an empty list shows that it is really out of the path.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AdsUtils::getInstance(), AdsUtils::getInstance());
}

}  // namespace
}  // namespace vantorel
