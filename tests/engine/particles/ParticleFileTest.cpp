#include "engine/particles/ParticleEmitter.h"

#include "engine/render/RecordingRenderer.h"
#include "tests/engine/ContentFixture.h"

using namespace eng;

namespace {

// The example of docs/formats/particles.md: every key the format has.
const char* kEveryKey = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>texture</key><string>spark.png</string>
  <key>maxParticles</key><integer>60</integer>
  <key>emissionRate</key><real>40</real>
  <key>duration</key><real>-1</real>
  <key>lifetime</key><real>0.8</real>
  <key>lifetimeVariance</key><real>0.2</real>
  <key>startSize</key><real>24</real>
  <key>startSizeVariance</key><real>6</real>
  <key>endSize</key><real>4</real>
  <key>endSizeVariance</key><real>1</real>
  <key>startColor</key>
  <dict><key>r</key><real>1</real><key>g</key><real>0.8</real><key>b</key><real>0.3</real><key>a</key><real>1</real></dict>
  <key>startColorVariance</key>
  <dict><key>r</key><real>0</real><key>g</key><real>0.1</real><key>b</key><real>0.1</real><key>a</key><real>0</real></dict>
  <key>endColor</key>
  <dict><key>r</key><real>1</real><key>g</key><real>0.2</real><key>b</key><real>0</real><key>a</key><real>0</real></dict>
  <key>endColorVariance</key>
  <dict><key>r</key><real>0</real><key>g</key><real>0</real><key>b</key><real>0</real><key>a</key><real>0.05</real></dict>
  <key>speed</key><real>90</real>
  <key>speedVariance</key><real>20</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>25</real>
  <key>gravity</key><dict><key>x</key><real>0</real><key>y</key><real>-60</real></dict>
  <key>positionVariance</key><dict><key>x</key><real>12</real><key>y</key><real>2</real></dict>
  <key>rotationStart</key><real>0</real>
  <key>rotationStartVariance</key><real>180</real>
  <key>rotationEnd</key><real>360</real>
  <key>rotationEndVariance</key><real>30</real>
  <key>positionType</key><string>relative</string>
</dict>
</plist>
)";

// Inserts before the last closing dict tag, which belongs to the outer dict because the nested
// colour and vector dicts close earlier. A key the sample already has is not replaced: it then
// stands twice, with the new value second. Pass xml to build on text that has already been
// changed.
std::string withKey(const std::string& key, const std::string& value, std::string xml = kEveryKey) {
    xml.insert(xml.rfind("</dict>"), "  <key>" + key + "</key>" + value + "\n");
    return xml;
}

// Cuts from the key's opening tag to the next key at two-space indent, so a nested dict goes along
// with its key. The key must be present and must not be the last one, because neither find is
// checked for npos.
std::string withoutKey(const std::string& key) {
    std::string xml = kEveryKey;
    std::size_t at = xml.find("<key>" + key + "</key>");
    std::size_t end = xml.find("\n  <key>", at);
    // The 3 covers the newline and two spaces before the next key, which slides into the removed
    // key's place. Removing texture turns "  <key>texture…" directly into "  <key>maxParticles…",
    // with the old indent kept.
    xml.erase(at, end + 3 - at);
    return xml;
}

}  // namespace

using ParticleFileTest = ContentTest;

// The sample values mostly differ from one another, so a value stored in the wrong field tends to
// show up as a mismatch.
TEST_F(ParticleFileTest, EveryKeyLandsWhereItBelongs) {
    writePng("fx/spark.png", 16, 8);
    writeFile("fx/lizi_21.plist", kEveryKey);
    // With fx as a search folder the plist can be asked for by its bare name, and its texture is
    // named the same way.
    FileUtils::getInstance().setSearchPaths({"fx"});
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::create("lizi_21.plist");
    ASSERT_TRUE(emitter) << (logLines.empty() ? "" : logLines.back());
    // A clean load must log nothing. The message operand is evaluated on failure alone, when the
    // list has an entry, so front() is valid there.
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    const ParticleDescription& d = emitter->getDescription();
    EXPECT_EQ(d.texture, "spark.png");
    // The picture is 16 by 8 rather than square, so swapped width and height would be noticed.
    EXPECT_EQ(emitter->getTexture()->getContentSize(), Size(16, 8));
    EXPECT_EQ(d.maxParticles, 60u);
    // The limit is checked twice: as parsed into the description and as the emitter itself reports
    // it.
    EXPECT_EQ(emitter->getMaxParticles(), 60u);
    EXPECT_FLOAT_EQ(d.emissionRate, 40.0f);
    EXPECT_FLOAT_EQ(d.duration, -1.0f);
    EXPECT_FLOAT_EQ(d.lifetime, 0.8f);
    EXPECT_FLOAT_EQ(d.lifetimeVariance, 0.2f);
    EXPECT_EQ(d.startSize, 24.0f);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 6.0f);
    EXPECT_EQ(d.endSize, 4.0f);
    EXPECT_FLOAT_EQ(d.endSizeVariance, 1.0f);
    EXPECT_EQ(d.startColor, (Color4F{1.0f, 0.8f, 0.3f, 1.0f}));
    EXPECT_EQ(d.startColorVariance, (Color4F{0.0f, 0.1f, 0.1f, 0.0f}));
    EXPECT_EQ(d.endColor, (Color4F{1.0f, 0.2f, 0.0f, 0.0f}));
    EXPECT_EQ(d.endColorVariance, (Color4F{0.0f, 0.0f, 0.0f, 0.05f}));
    EXPECT_FLOAT_EQ(d.speed, 90.0f);
    EXPECT_FLOAT_EQ(d.speedVariance, 20.0f);
    EXPECT_FLOAT_EQ(d.angle, 90.0f);
    EXPECT_FLOAT_EQ(d.angleVariance, 25.0f);
    EXPECT_EQ(d.gravity, Vec2(0, -60));
    EXPECT_EQ(d.positionVariance, Vec2(12, 2));
    EXPECT_FLOAT_EQ(d.rotationStart, 0.0f);
    EXPECT_FLOAT_EQ(d.rotationStartVariance, 180.0f);
    EXPECT_EQ(d.rotationEnd, 360.0f);
    EXPECT_FLOAT_EQ(d.rotationEndVariance, 30.0f);
    EXPECT_EQ(d.positionType, ParticlePositionType::Relative);
}

// Gives texture, maxParticles, emissionRate and lifetime and leaves out the rest. The defaults are
// then checked partly in the description and partly by what is drawn.
TEST_F(ParticleFileTest, MissingOptionalKeysTakeTheirDefaults) {
    writePng("fx/spark.png", 16, 8);
    writeFile("fx/plain.plist", R"(<plist><dict>
  <key>texture</key><string>spark.png</string>
  <key>maxParticles</key><integer>1</integer>
  <key>emissionRate</key><real>1000</real>
  <key>lifetime</key><real>5</real>
</dict></plist>)");
    RefPtr<ParticleEmitter> emitter = ParticleEmitter::create("fx/plain.plist");
    ASSERT_TRUE(emitter) << "the texture is found beside the file without a search path";
    const ParticleDescription& d = emitter->getDescription();
    // Just the sign is checked: a negative duration is what means endless.
    EXPECT_LT(d.duration, 0.0f) << "forever";
    EXPECT_EQ(d.positionType, ParticlePositionType::Free);

    // At 1000 particles a second one is due every millisecond, but the limit of 1 allows a single
    // live particle, so the first quad stands for the whole effect.
    scene->addChild(emitter);
    stepFrames(120);
    RecordingRenderer renderer;
    scene->render(renderer);
    // Stops the test here if nothing was drawn, because the next line indexes the first call.
    ASSERT_EQ(renderer.calls().size(), 1u);
    const TexturedQuad& quad = renderer.calls()[0].firstQuad;
    // No sizes given: the picture's own size, kept all its life; no colours: plain white.
    EXPECT_FLOAT_EQ(quad.area.size.width, 16.0f);
    EXPECT_FLOAT_EQ(quad.area.size.height, 8.0f);
    EXPECT_EQ(quad.color, (Color4B{255, 255, 255, 255}));
    // Sends the quad's local origin through its transform. The emitter was given no position, so a
    // particle that has not moved lands on (0, 0).
    EXPECT_EQ(quad.transform.apply({0, 0}), Vec2(0, 0)) << "no speed, no gravity, no spread";
}

TEST_F(ParticleFileTest, UnknownKeysAreReportedButDoNotStopTheEffect) {
    writePng("fx/spark.png", 16, 8);
    // The sample still holds the correctly spelt emissionRate, so the misspelt key is the one
    // thing wrong with this file.
    writeFile("fx/typo.plist", withKey("emisionRate", "<real>3</real>"));
    EXPECT_TRUE(ParticleEmitter::create("fx/typo.plist"));
    EXPECT_TRUE(loggedAbout("fx/typo.plist: unknown particle key \"emisionRate\""));
}

TEST_F(ParticleFileTest, BadContentIsReportedNamingTheFile) {
    writePng("fx/spark.png", 16, 8);
    struct Case {
        const char* file;
        std::string text;  // empty: the file is not written at all
        const char* expected;
    };
    std::string broken = kEveryKey;
    broken.replace(broken.find("</real>\n  <key>lifetime<"), 7, "</integer>");
    for (const Case& c : {
             Case{"missing.plist", "", "fx/missing.plist: file not found"},
             Case{"broken.plist", broken, "fx/broken.plist:7:"},
             Case{"untextured.plist", withoutKey("texture"),
                  "fx/untextured.plist: particle description needs \"texture\""},
             // A later key wins, so this one points the effect at a picture that is not there.
             Case{"no_picture.plist", withKey("texture", "<string>nowhere.png</string>"),
                  "fx/no_picture.plist: particle texture \"nowhere.png\" did not load"},
             Case{"no_max.plist", withoutKey("maxParticles"),
                  "fx/no_max.plist: particle description needs \"maxParticles\""},
             Case{"zero_max.plist", withKey("maxParticles", "<integer>0</integer>"),
                  "fx/zero_max.plist: \"maxParticles\" must be a whole number"},
             // Without a texture the count used to reach its conversion unchecked.
             Case{"negative_max.plist",
                  withKey("maxParticles", "<integer>-5</integer>", withoutKey("texture")),
                  "fx/negative_max.plist: particle description needs \"texture\""},
             Case{"no_life.plist", withKey("lifetime", "<real>0</real>"),
                  "fx/no_life.plist: \"lifetime\" must be above 0"},
             Case{"word_rate.plist", withKey("emissionRate", "<string>lots</string>"),
                  "fx/word_rate.plist: \"emissionRate\" must be a number"},
             Case{"hot.plist",
                  withKey("startColor",
                          "<dict><key>r</key><real>2</real><key>g</key><real>0</real><key>b</key>"
                          "<real>0</real><key>a</key><real>1</real></dict>"),
                  "fx/hot.plist: \"startColor\" must be a <dict> with r, g, b and a"},
             Case{"flat.plist", withKey("gravity", "<real>9.8</real>"),
                  "fx/flat.plist: \"gravity\" must be a <dict> with x and y"},
             Case{"where.plist", withKey("positionType", "<string>world</string>"),
                  "fx/where.plist: \"positionType\" must be \"free\" or \"relative\""},
         }) {
        if (!c.text.empty())
            writeFile(std::string("fx/") + c.file, c.text);
        EXPECT_FALSE(ParticleEmitter::create(std::string("fx/") + c.file)) << c.file;
        EXPECT_TRUE(loggedAbout(c.expected))
            << c.expected << "\nlast line: " << (logLines.empty() ? "" : logLines.back());
        // A file that is there is named by its full path, as every other reader names it.
        if (!c.text.empty()) {
            EXPECT_TRUE(loggedAbout((root / "fx" / c.file).string() + ":")) << c.file;
        }
    }
}
