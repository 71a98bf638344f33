/*
 * Checks how FileUtils turns resource names into full paths and reads the files behind them. The
 * fixture builds a small content tree in a temporary folder and points its own FileUtils at it, so
 * most tests leave the shared instance alone. Lookups try the search folders in order and then the
 * content root, giving an empty path when nothing fits. The last test covers the shared instance,
 * which has to be destroyed before it picks up a changed environment.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace eng {
namespace {

// content/ holds the same names in several folders, so every answer shows which folder won.
// One file sits outside content/ (and a decoy inside) to catch ".." escapes.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nothing here creates img/ or the other folders, so writeFile is relied on to make them.
        test::writeFile(content("img/xue.png"), "root img");
        test::writeFile(content("hd/img/xue.png"), "hd img");
        test::writeFile(content("music/bgm.mp3"), "bgm");
        test::writeFile(content("first/shared.txt"), "first");
        test::writeFile(content("second/shared.txt"), "second");
        test::writeFile(content("outside.txt"), "decoy inside the content");
        test::writeFile(tmp_ / "outside.txt", "outside the content");
        test::writeFile(tmp_ / "extra/only-extra.txt", "extra");
        files_.setContentRoot(root());
    }

    std::string root() const { return tmp_ / "content"; }
    std::string content(const std::string& name) const { return root() + '/' + name; }

    // Declared before files_, so the folder outlives the object that looks into it.
    test::TempDir tmp_;
    FileUtils files_;
};

TEST_F(FileUtilsTest, LooksInSearchFoldersInOrderThenInTheRoot) {
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;  // relative to the temp folder; "" for not found
    };
    // A full path outside content/. As a search folder it is used as it stands, while "music" is
    // taken relative to the root.
    const std::string extra = tmp_ / "extra";
    const Case cases[] = {
        {{}, "img/xue.png", "content/img/xue.png"},
        {{"music"}, "bgm.mp3", "content/music/bgm.mp3"},
        {{"music"}, "img/xue.png", "content/img/xue.png"},
        {{"hd", "music"}, "img/xue.png", "content/hd/img/xue.png"},
        {{"music", "hd"}, "img/xue.png", "content/hd/img/xue.png"},
        {{"first", "second"}, "shared.txt", "content/first/shared.txt"},
        {{"second", "first"}, "shared.txt", "content/second/shared.txt"},
        {{extra}, "only-extra.txt", "extra/only-extra.txt"},
        {{"music"}, "missing.png", ""},
        {{}, "bgm.mp3", ""},
        {{}, "img", ""},  // a folder is not a resource
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        // A new object per row, so no answer remembered from an earlier row can leak in.
        FileUtils files;
        files.setContentRoot(root());
        files.setSearchPaths(c.searchPaths);
        const std::string expected = c.expected.empty() ? "" : tmp_ / c.expected;
        EXPECT_EQ(files.fullPathForFilename(c.name), expected) << c.name;
        // Existence must agree with the lookup, also for the folder and the empty name.
        EXPECT_EQ(files.isFileExist(c.name), !expected.empty()) << c.name;
    }
}

// Asks for the same name before and after each change. An answer kept from the first lookup would
// still point into first/.
TEST_F(FileUtilsTest, ChangingSearchPathsOrRootForgetsEarlierAnswers) {
    files_.setSearchPaths({"first", "second"});
    EXPECT_EQ(files_.fullPathForFilename("shared.txt"), content("first/shared.txt"));
    files_.setSearchPaths({"second", "first"});
    EXPECT_EQ(files_.getSearchPaths(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(files_.fullPathForFilename("shared.txt"), content("second/shared.txt"));

    // The search folders stay set when the root changes, so "second" must now resolve below
    // other/.
    test::writeFile(tmp_ / "other/second/shared.txt", "other root");
    files_.setContentRoot(tmp_ / "other");
    EXPECT_EQ(files_.getContentRoot(), tmp_ / "other");
    EXPECT_EQ(files_.fullPathForFilename("shared.txt"), tmp_ / "other/second/shared.txt");
}

// No setter is called between the two lookups, so a remembered miss would make the second one
// fail.
TEST_F(FileUtilsTest, FindsAFileThatAppearsAfterAFailedLookup) {
    EXPECT_EQ(files_.fullPathForFilename("late.png"), "");
    test::writeFile(content("late.png"), "late");
    EXPECT_EQ(files_.fullPathForFilename("late.png"), content("late.png"));
}

// The name is judged by itself, before a search folder is put in front. That is why
// "../img/xue.png" fails with music as the folder, although music/../img/xue.png would lie inside
// the content. Names that stay inside come back tidied: "./img//xue.png" gives
// content/img/xue.png.
TEST_F(FileUtilsTest, DotDotNamesCannotClimbOutOfTheContent) {
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "../outside.txt", ""},
        {{}, "img/../../outside.txt", ""},
        {{}, "./../outside.txt", ""},
        {{"music"}, "../outside.txt", ""},  // music/../outside.txt would be the decoy
        {{"music"}, "../img/xue.png", ""},
        {{}, "img/../music/bgm.mp3", "content/music/bgm.mp3"},  // stays inside: fine
        {{}, "./img//xue.png", "content/img/xue.png"},
        {{}, "..", ""},
    };
    for (const Case& c : cases) {
        files_.setSearchPaths(c.searchPaths);
        const std::string expected = c.expected.empty() ? "" : tmp_ / c.expected;
        EXPECT_EQ(files_.fullPathForFilename(c.name), expected) << c.name;
    }
    // Absolute names come from code, not content, and are taken as they are.
    EXPECT_EQ(files_.fullPathForFilename(tmp_ / "outside.txt"), tmp_ / "outside.txt");
    // A full path is still checked for existence, so a missing file gives the empty answer here
    // too.
    EXPECT_EQ(files_.fullPathForFilename(tmp_ / "nothing-here.txt"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFiles) {
    // Larger than any sensible read buffer, with every byte value including NUL.
    std::string bytes;
    // 7 is odd, so i * 7 runs through all 256 byte values in every block of 256. Adding i / 256
    // shifts each block by one (i = 0 gives 0, i = 256 gives 1), so neighbouring blocks differ and
    // a lost or repeated block would show.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>((i * 7 + i / 256) & 0xff);
    test::writeFile(content("data/level.bin"), bytes);
    test::writeFile(content("data/empty.txt"), "");

    const auto data = files_.getDataFromFile("data/level.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
    EXPECT_EQ(files_.getStringFromFile("data/level.bin"), bytes);

    // An empty file yields a string of length zero, whereas a missing one yields nullopt. Callers
    // can tell the two apart.
    EXPECT_EQ(files_.getStringFromFile("data/empty.txt"), std::string());
    EXPECT_EQ(files_.getStringFromFile("data/missing.txt"), std::nullopt);
    EXPECT_EQ(files_.getDataFromFile("data/missing.txt"), std::nullopt);
    // The file does exist above the root, so nullopt shows that reading obeys the same rule as
    // lookup.
    EXPECT_EQ(files_.getStringFromFile("../outside.txt"), std::nullopt);
}

TEST(FileUtilsInstanceTest, StartsFromTheContentFolderNamedByTheEnvironment) {
    test::TempDir tmp;
    test::writeFile(tmp / "img/xue.png", "x");
    // Must be set before the shared instance is built, since the root is taken from it at that
    // point.
    test::ScopedEnv env("VANTOREL_CONTENT_DIR", tmp.path().c_str());
    // Drops an instance another test may have created, so that the next getInstance builds a new
    // one.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance().getContentRoot(), tmp.path());
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("img/xue.png"), tmp / "img/xue.png");
    // Keeps later tests from inheriting a root inside this test's temporary folder.
    FileUtils::destroyInstance();
}

}  // namespace
}  // namespace eng
