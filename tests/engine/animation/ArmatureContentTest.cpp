/*
 * Feeds faulty animation descriptions to the armature loader and checks that it gives back nothing
 * and logs one precise message. The fixture has already written a valid atlas, parts.plist, into
 * the same folder, so most cases are wrong in just the point they are about. A second test shows
 * that a failed read does not block a later, correct one.
 */
#include "AnimationFixture.h"

using namespace eng;

using ArmatureContentTest = AnimationTest;

namespace {
// A description around one bone "a" with one display, for cases that break one rule each.
std::string withAnimations(const std::string& animations) {
    // The atlas and the bone are valid, so the loader gets as far as the animations. The argument
    // is the inside of the JSON array: one or more objects, without the brackets.
    return R"({"atlases": ["parts.plist"],
  "bones": [{"name": "a", "displays": ["body.png"]}],
  "animations": [)" +
           animations + "]}";
}
}  // namespace

TEST_F(ArmatureContentTest, BrokenDescriptionsYieldNothingAndOneReportNamingTheFile) {
    struct Case {
        // Serves as file name and as armature name; each case has its own, so a result from one
        // case cannot answer for another.
        const char* stem;
        std::string text;  // empty: no file at all
        // Looked for anywhere in a log line, so the start of a message is enough.
        std::string expected;
    };
    const Case cases[] = {
        {"ghost", "", "ghost.ExportJson: animation description not found"},
        {"broken", "{\n  \"bones\": [\n    {\"name\": \"a\",}\n  ]\n}", "broken.ExportJson:3:"},
        {"list", "[1, 2]", "list.ExportJson: the top level is not an object"},
        {"noframe",
         R"({"atlases": ["parts.plist"], "bones": [{"name": "a", "displays": ["nowhere.png"]}],
             "animations": []})",
         "noframe.ExportJson: bone \"a\": no loaded atlas has the frame \"nowhere.png\""},
        {"noatlas", R"({"atlases": ["gone.plist"], "bones": [{"name": "a"}], "animations": []})",
         "noatlas.ExportJson: atlas \"gone.plist\" not found"},
        {"nobones", R"({"bones": [], "animations": []})", "nobones.ExportJson: needs a non-empty"},
        {"twice", R"({"bones": [{"name": "a"}, {"name": "a"}], "animations": []})",
         "twice.ExportJson: bone \"a\": the name is used twice"},
        {"stranger", withAnimations(R"({"name": "run", "bones": {"wing": [{"frame": 0}]}})"),
         "stranger.ExportJson: animation 0 (\"run\"): there is no bone \"wing\""},
        {"display", withAnimations(R"({"bones": {"a": [{"frame": 0, "display": 1}]}})"),
         "display.ExportJson: animation 0, bone \"a\", key 0: \"display\" 1 is not one of the 1"},
        {"order", withAnimations(R"({"bones": {"a": [{"frame": 2}, {"frame": 2}]}})"),
         "order.ExportJson: animation 0, bone \"a\", key 1: frames must increase"},
        {"short", withAnimations(R"({"frames": 2, "bones": {"a": [{"frame": 2}]}})"),
         "short.ExportJson: animation 0: \"frames\" 2 leaves out its key at frame 2"},
        {"fps", withAnimations(R"({"fps": 0})"), "fps.ExportJson: animation 0: \"fps\" must be"},
        // The frame after the last key used to overflow.
        {"endless", withAnimations(R"({"bones": {"a": [{"frame": 2147483647}]}})"),
         "endless.ExportJson: animation 0, bone \"a\", key 0: needs a \"frame\" from 0 to 86400"},
        {"toolong", withAnimations(R"({"frames": 2147483647})"),
         "toolong.ExportJson: animation 0: \"frames\" must be at most 86401"},
    };
    for (const Case& c : cases) {
        const std::string file = std::string(c.stem) + ".ExportJson";
        if (!c.text.empty())
            writeFile("anim/" + file, c.text);
        // Starts the count at zero for this case; the size check below would otherwise include
        // earlier reports.
        logLines.clear();
        // The second attempt must fail too, but without repeating the message.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_FALSE(Armature::create(std::string("anim/") + c.stem)) << c.stem;
        EXPECT_TRUE(loggedAbout(c.expected)) << c.expected;
        EXPECT_EQ(logLines.size(), 1u) << c.stem << ": one report, though asked for twice";
        // A rejected description must leave no half-built entry behind that a later lookup by name
        // would find.
        EXPECT_FALSE(AnimationRegistry::getInstance().has(c.stem));
    }
}

TEST_F(ArmatureContentTest, AFixedDescriptionIsReadOnTheNextTry) {
    // An unclosed object, so parsing fails. The same path is then overwritten with a valid text,
    // which is found only if the failure was not remembered as the final answer.
    writeFile("anim/late.ExportJson", "{");
    EXPECT_FALSE(AnimationRegistry::getInstance().addDescription("anim/late.ExportJson"));
    writeFile("anim/late.ExportJson", withAnimations(R"({"name": "idle"})"));
    EXPECT_TRUE(AnimationRegistry::getInstance().addDescription("anim/late.ExportJson"));
    // The bare name is enough once the description has been added; the folder is needed only to
    // find the file.
    RefPtr<Armature> late = Armature::create("late");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->getAnimationCount(), 1);
}
