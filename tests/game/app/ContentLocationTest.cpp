// Where the program takes its content from: the environment's folder when it is named, else
// beside the program, else installed under ../share/vantorel; and the line when there is none.
#include "app/ContentLocation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace vantorel::test {
namespace {

// Gives each test its own temporary folder and clears the environment variable, so a value set on
// the developer's machine cannot decide the search.
class ContentLocationTest : public ::testing::Test {
  protected:
    // The layout file is what makes a folder count as game content; its text is not examined by
    // these tests.
    void makeContent(const std::string& folder) {
        eng::test::writeFile(folder + "/ui/MainLayer.csb", "layout");
    }
    eng::test::TempDir tmp;
    eng::test::ScopedEnv noEnvironment{"VANTOREL_CONTENT_DIR", nullptr};
};

TEST_F(ContentLocationTest, BesideTheProgramComesBeforeTheInstalledFolder) {
    const std::string bin = tmp / "prefix/bin";
    std::filesystem::create_directories(bin);
    ContentSearch search = findContent(bin);
    EXPECT_FALSE(search.found);
    // The list keeps the order of the search, and the installed path is expected without any ".."
    // in it.
    EXPECT_EQ(search.looked,
              (std::vector<std::string>{bin + "/content", tmp / "prefix/share/vantorel"}));
    EXPECT_EQ(missingContentMessage(search), "no game content in " + bin + "/content or " +
                                                 (tmp / "prefix/share/vantorel") +
                                                 "; set VANTOREL_CONTENT_DIR to its folder");

    makeContent(tmp / "prefix/share/vantorel");
    EXPECT_EQ(findContent(bin).found, tmp / "prefix/share/vantorel");
    // The folder now exists beside the program but has no layout file, so the search still passes
    // on to the installed one.
    eng::test::writeFile(bin + "/content/readme.txt", "a folder that holds no game");
    EXPECT_EQ(findContent(bin).found, tmp / "prefix/share/vantorel");
    makeContent(bin + "/content");
    EXPECT_EQ(findContent(bin).found, bin + "/content");
}

TEST_F(ContentLocationTest, TheEnvironmentsFolderIsTheOnlyOneTriedWhenItIsSet) {
    const std::string bin = tmp / "bin";
    makeContent(bin + "/content");
    // Overrides the fixture's cleared variable for this test. The folder it names does not exist
    // yet, so the first search fails although valid content lies beside the program.
    eng::test::ScopedEnv named("VANTOREL_CONTENT_DIR", (tmp / "mod").c_str());
    ContentSearch search = findContent(bin);
    EXPECT_FALSE(search.found) << "the folder beside the program is not a fallback";
    EXPECT_EQ(missingContentMessage(search),
              "no game content in " + (tmp / "mod") + " (named by VANTOREL_CONTENT_DIR)");
    makeContent(tmp / "mod");
    EXPECT_EQ(findContent(bin).found, tmp / "mod");
}

}  // namespace
}  // namespace vantorel::test
