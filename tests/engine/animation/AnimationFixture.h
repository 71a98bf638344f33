#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationRegistry.h"
#include "engine/animation/Armature.h"
#include "engine/render/RecordingRenderer.h"
#include "tests/engine/ContentFixture.h"

// A content folder with one small armature, "anim/hero", and its atlas beside it:
//   bones (description order): body (z 1), throw (x 10, z 0, two bows), flash (z 2, hidden)
//   animation 0 "stand": 4 frames at 10 fps, body rises 4 points by frame 2 and holds
//   animation 1 "shoot": 3 frames at 10 fps, throw shows bow A, then bow B turned 90 degrees,
//                         then nothing while flash appears 20 points to the right, half opaque
class AnimationTest : public ContentTest {
  protected:
    static constexpr eng::Rect kBody{0, 0, 8, 8};
    static constexpr eng::Rect kBowA{8, 0, 8, 4};
    static constexpr eng::Rect kBowB{16, 0, 8, 4};
    static constexpr eng::Rect kFlash{24, 0, 8, 8};

    void SetUp() override {
        ContentTest::SetUp();
        writePng("anim/parts.png", 32, 8);
        writeFile("anim/parts.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>texture</key><string>parts.png</string>
  <key>frames</key><dict>
    <key>body.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>8</integer></dict>
    <key>bow_a.png</key><dict><key>x</key><integer>8</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>4</integer></dict>
    <key>bow_b.png</key><dict><key>x</key><integer>16</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>4</integer></dict>
    <key>flash.png</key><dict><key>x</key><integer>24</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>8</integer></dict>
  </dict>
</dict></plist>)");
        writeFile("anim/hero.ExportJson", R"({
  "atlases": ["parts.plist"],
  "bones": [
    {"name": "body", "z": 1, "displays": ["body.png"]},
    {"name": "throw", "x": 10, "z": 0, "displays": ["bow_a.png", "bow_b.png"]},
    {"name": "flash", "z": 2, "display": -1, "displays": ["flash.png"]}
  ],
  "animations": [
    {"name": "stand", "fps": 10, "frames": 4,
     "bones": {"body": [{"frame": 0}, {"frame": 2, "y": 4}]}},
    {"name": "shoot", "fps": 10,
     "bones": {
       "throw": [{"frame": 0, "display": 0}, {"frame": 1, "display": 1, "rotation": 90},
                 {"frame": 2, "display": -1}],
       "flash": [{"frame": 2, "display": 0, "x": 20, "opacity": 128}]}}
  ]
})");
    }

    // The hero, in the running scene at (100, 100).
    eng::RefPtr<eng::Armature> addHero() {
        eng::RefPtr<eng::Armature> hero = eng::Armature::create("anim/hero");
        EXPECT_TRUE(hero);
        if (hero) {
            hero->setPosition(100, 100);
            scene->addChild(hero);
        }
        return hero;
    }

    // The quads of one drawing of the scene, in drawing order.
    std::vector<eng::TexturedQuad> draw() {
        eng::RecordingRenderer renderer;
        scene->render(renderer);
        std::vector<eng::TexturedQuad> quads;
        for (const auto& call : renderer.calls())
            quads.push_back(call.firstQuad);
        return quads;
    }

    static eng::Vec2 corner(const eng::TexturedQuad& quad) {
        return quad.transform.apply(quad.area.origin);
    }
};
