// Where the program takes its content from: the environment's folder when it is named, else
// beside the program, else installed under ../share/vantorel; and the line when there is none.
#include "app/ContentLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(ContentLocationTest, AProgramInAGamesFolderAlsoLooksInShareGames) {
    struct Case {
        const char* folder;  // the program's, under the temporary root
        bool looksInShareGames;
    };
    const Case cases[] = {
        {"usr/games", true},      {"usr/games/", true},   {"usr/bin", false},
        {"usr/games/bin", false}, {"opt/mygames", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = tmp / c.folder;
        std::filesystem::create_directories(folder);
        const ContentSearch search = findContent(folder);
        const std::string shareGames =
            (std::filesystem::path(folder) / ".." / "share/games/vantorel").lexically_normal();
        EXPECT_EQ(std::count(search.looked.begin(), search.looked.end(), shareGames),
                  c.looksInShareGames ? 1 : 0);
    }

    // Found there, after the folder beside the program and ../share/vantorel.
    const std::string games = tmp / "usr/games";
    makeContent(tmp / "usr/share/games/vantorel");
    ContentSearch search = findContent(games);
    EXPECT_EQ(search.found, tmp / "usr/share/games/vantorel");
    EXPECT_EQ(search.looked,
              (std::vector<std::string>{games + "/content", tmp / "usr/share/vantorel",
                                        tmp / "usr/share/games/vantorel"}));
    makeContent(tmp / "usr/share/vantorel");
    EXPECT_EQ(findContent(games).found, tmp / "usr/share/vantorel");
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
