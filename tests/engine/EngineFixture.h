#pragma once

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/app/EngineTeardown.h"
#include "engine/scene/Scene.h"

// A fresh director with a running scene for each test, stepped at a fixed 1/60 s; every
// engine singleton starts and ends empty.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::destroyEngineSingletons();
        director = eng::Director::getInstance();
        scene = eng::Scene::create();
        director->runScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        eng::destroyEngineSingletons();
    }
    void stepFrames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            director->drawFrame(dt);
    }

    eng::Director* director = nullptr;
    eng::RefPtr<eng::Scene> scene;
};
