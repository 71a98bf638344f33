#include "engine/base/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {
namespace {

// What the singletons below saw, in order.
std::string& journal() {
    static std::string text;
    return text;
}

class Inner : public Singleton<Inner> {
  public:
    static Inner& getInstance() { return instance(); }
    ~Inner() { journal() += "~Inner "; }
};

// Asks for Inner while it is made, and finds itself while it goes.
class Outer : public Singleton<Outer> {
  public:
    static Outer* getInstance() { return &instance(); }
    ~Outer() {
        journal() += "~Outer ";
        if (hasInstance() && getInstance() == this)
            journal() += "(still reachable) ";
    }

  private:
    friend Singleton<Outer>;
    Outer() { Inner::getInstance(); }
};

// Asks for Inner again while it goes, after Inner is already gone.
class Late : public Singleton<Late> {
  public:
    static Late& getInstance() { return instance(); }
    ~Late() {
        journal() += "~Late ";
        Inner::getInstance();
    }
};

class Counted : public Ref, public Singleton<Counted> {
  public:
    static Counted* getInstance() { return &instance(); }
    ~Counted() override { journal() += "~Counted "; }
};

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        destroyAllSingletons();
        journal().clear();
    }
    void TearDown() override { destroyAllSingletons(); }
};

TEST_F(SingletonTest, TheTeardownFreesTheLatestFirstAndWhatADestructorMakesAgain) {
    const std::size_t before = liveSingletonCount();
    Outer::getInstance();  // makes Inner inside, so Inner is older and outlives it
    Late::getInstance();
    EXPECT_EQ(liveSingletonCount(), before + 3);

    destroyAllSingletons();

    // Late goes first (and finds the older Inner still there), Outer next, Inner last.
    EXPECT_EQ(journal(), "~Late ~Outer (still reachable) ~Inner ");
    EXPECT_EQ(liveSingletonCount(), 0u);
    EXPECT_FALSE(Inner::hasInstance());
    EXPECT_FALSE(Outer::hasInstance());
    EXPECT_FALSE(Late::hasInstance());
}

TEST_F(SingletonTest, OneMadeDuringTheTeardownIsFreedByIt) {
    Late::getInstance();
    Inner::getInstance();  // younger than Late: goes first, then Late's destructor makes it again
    destroyAllSingletons();
    EXPECT_EQ(journal(), "~Inner ~Late ~Inner ");
    EXPECT_FALSE(Inner::hasInstance());
    EXPECT_EQ(liveSingletonCount(), 0u);
}

TEST_F(SingletonTest, DestroyInstanceFreesOneAndTheNextAskMakesAFreshOne) {
    Inner& first = Inner::getInstance();
    EXPECT_EQ(&first, &Inner::getInstance());
    Inner::destroyInstance();
    EXPECT_EQ(journal(), "~Inner ");
    EXPECT_FALSE(Inner::hasInstance());
    Inner::destroyInstance();  // nothing there: nothing happens
    EXPECT_EQ(journal(), "~Inner ");
    Inner::getInstance();
    EXPECT_TRUE(Inner::hasInstance());
    EXPECT_EQ(liveSingletonCount(), 1u);
}

TEST_F(SingletonTest, AReferenceCountedOneHeldElsewhereLivesUntilItsLastHolderLetsGo) {
    RefPtr<Counted> holder(Counted::getInstance());
    Counted::destroyInstance();
    EXPECT_FALSE(Counted::hasInstance());
    EXPECT_EQ(journal(), "");
    EXPECT_NE(Counted::getInstance(), holder.get());  // the next ask gets a fresh one
    holder = nullptr;
    EXPECT_EQ(journal(), "~Counted ");
}

TEST_F(SingletonTest, ThreadsAskingAtOnceShareOneInstance) {
    std::vector<Inner*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (Inner*& slot : seen)
        threads.emplace_back([&slot] { slot = &Inner::getInstance(); });
    for (std::thread& thread : threads)
        thread.join();
    for (Inner* instance : seen)
        EXPECT_EQ(instance, seen.front());
    EXPECT_EQ(liveSingletonCount(), 1u);
}

}  // namespace
}  // namespace eng
