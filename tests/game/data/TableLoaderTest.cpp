#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/TableLoader.h"
#include "platform/UIUtils.h"
#include "tests/game/data/GameDataTestSupport.h"

namespace vantorel {
namespace {

constexpr const char* kParseErrorLine = "解析出现错误";

using TableLoaderTest = test::GameDataTest;

TEST_F(TableLoaderTest, FiguresCarryAbsentMembersOverFromTheElementBefore) {
    writeContent("data/FigureData.json", R"({"figures": [
        {"id": 1, "speed": 5, "hp": 3, "hpfloat": 2.5},
        {"id": 2, "hp": 4},
        {"id": 3},
        {"id": 4, "hp": "many", "hpfloat": 7}
    ]})");
    const std::vector<FigureData> figures = UIUtils::loadFigureDatas();
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[0].id, 1);
    EXPECT_EQ(figures[0].speed, 5);
    EXPECT_EQ(figures[0].hp, 3);
    EXPECT_FLOAT_EQ(figures[0].hpfloat, 2.5f);
    // Carried over: speed and hpfloat from the first element, hp from the second.
    EXPECT_EQ(figures[1].id, 2);
    EXPECT_EQ(figures[1].speed, 5);
    EXPECT_EQ(figures[1].hp, 4);
    EXPECT_FLOAT_EQ(figures[1].hpfloat, 2.5f);
    EXPECT_EQ(figures[2].id, 3);
    EXPECT_EQ(figures[2].hp, 4);
    // A member of the wrong type is present, so it overwrites: with zero, said, and then
    // raised to one heart, said too. An integer is a number, so "hpfloat": 7 reads as 7.
    EXPECT_EQ(figures[3].hp, 1);
    EXPECT_FLOAT_EQ(figures[3].hpfloat, 7.0f);
    EXPECT_EQ(figures[3].speed, 5);
    const std::string file = contentPath("data/FigureData.json");
    EXPECT_EQ(countLines(eng::LogPriority::Error,
                         file + ": figures[3] \"hp\": not a whole number of 32 bits; read as 0"),
              1);
    EXPECT_EQ(countLines(eng::LogPriority::Error, file + ": figures[3] \"hp\": 0 is outside"), 1);
    EXPECT_EQ(countLines(eng::LogPriority::Error, file + ": no entry for archer type 5"), 1);
    EXPECT_EQ(log_.lines.size(), 3u);
}

// Values the reader takes that would break the game later get a line naming the file, the
// element and the member: hearts beyond what a float counts exactly (2147483647 once became
// "img/-2147483648xue.png"), members of the wrong type, and a type whose entry was deleted.
TEST_F(TableLoaderTest, ValuesTheGameCannotUseAreNamedWithTheirFileAndElement) {
    writeContent("data/FigureData.json", R"({"figures": [
        {"id": 1, "hp": 2147483647}, {"id": 2, "hp": -4}, {"id": 3, "hp": 5}, {"id": 4},
        {"id": 5, "hp": 1000}
    ]})");
    const std::vector<FigureData> figures = UIUtils::loadFigureDatas();
    ASSERT_EQ(figures.size(), 5u);
    EXPECT_EQ(figures[0].hp, kMaxFigureHearts);
    EXPECT_EQ(figures[1].hp, 1);
    EXPECT_EQ(figures[3].hp, 5);
    EXPECT_EQ(figures[4].hp, 1000);
    const std::string figureFile = contentPath("data/FigureData.json");
    EXPECT_EQ(countLines(eng::LogPriority::Error,
                         figureFile + ": figures[0] \"hp\": 2147483647 is outside 1 to 1000 "
                                      "hearts; read as 1000"),
              1);
    EXPECT_EQ(countLines(eng::LogPriority::Error,
                         figureFile + ": figures[1] \"hp\": -4 is outside 1 to 1000 hearts; read "
                                      "as 1"),
              1);
    EXPECT_EQ(log_.lines.size(), 2u);

    log_.lines.clear();
    // Arrow type 4 deleted, and members of the wrong types.
    writeContent("data/BulletData.json", R"({"bullets": [
        {"id": 0}, {"id": 1, "att": "oops"}, {"id": 2, "name": 7}, {"id": 3, "attspeed": [1]},
        {"id": 5}, {"id": 6, "attdis": 1.5}
    ]})");
    EXPECT_EQ(UIUtils::loadBulletDatas().size(), 6u);
    const std::string bulletFile = contentPath("data/BulletData.json");
    for (const std::string& said :
         {std::string("bullets[1] \"att\": not a whole number of 32 bits; read as 0"),
          std::string("bullets[2] \"name\": not a text; read as empty"),
          std::string("bullets[3] \"attspeed\": not a number; read as 0"),
          std::string("bullets[5] \"attdis\": not a whole number"),
          std::string("no entry for arrow type 4; the last entry stands in")})
        EXPECT_EQ(countLines(eng::LogPriority::Error, bulletFile + ": " + said), 1) << said;
    EXPECT_EQ(log_.lines.size(), 5u);
}

TEST_F(TableLoaderTest, FirstFigureLackingMembersStartsFromZero) {
    // The working record goes from all zero to id 2, is added again for the 17, and then gains hp
    // 6 while keeping id 2.
    writeContent("data/FigureData.json", R"({"figures": [{"id": 2}, 17, {"hp": 6}]})");
    const std::vector<FigureData> figures = UIUtils::loadFigureDatas();
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].id, 2);
    EXPECT_EQ(figures[0].speed, 0);
    EXPECT_EQ(figures[0].hp, 0);
    EXPECT_EQ(figures[0].hpfloat, 0.0f);
    // An element that is no object adds the working record unchanged.
    EXPECT_EQ(figures[1].id, 2);
    EXPECT_EQ(figures[2].id, 2);
    EXPECT_EQ(figures[2].hp, 6);
}

// Unlike figures, bullets do not inherit: the second element gives an id alone, and none of the
// first one's values may show up in it.
TEST_F(TableLoaderTest, EveryBulletStartsFromAZeroRecord) {
    writeContent("data/BulletData.json", R"({"bullets": [
        {"id": 3, "name": "Blade", "attactoin": 2, "att": 3, "attdis": 650, "attspeed": 0.1,
         "actiontype": 3},
        {"id": 4},
        {"id": 5, "name": 9, "att": 1.5, "attdis": 5000000000, "attspeed": "fast"}
    ]})");
    const std::vector<BulletData> bullets = UIUtils::loadBulletDatas();
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_EQ(bullets[0].id, 3);
    EXPECT_EQ(bullets[0].name, "Blade");
    EXPECT_EQ(bullets[0].attactoin, 2);
    EXPECT_EQ(bullets[0].att, 3);
    EXPECT_EQ(bullets[0].attdis, 650);
    EXPECT_EQ(bullets[0].attspeed, static_cast<float>(0.1));  // narrowed from double
    EXPECT_EQ(bullets[0].actiontype, 3);

    EXPECT_EQ(bullets[1].id, 4);
    EXPECT_EQ(bullets[1].name, "");
    EXPECT_EQ(bullets[1].attactoin, 0);
    EXPECT_EQ(bullets[1].att, 0);
    EXPECT_EQ(bullets[1].attdis, 0);
    EXPECT_EQ(bullets[1].attspeed, 0.0f);
    EXPECT_EQ(bullets[1].actiontype, 0);

    // Wrong JSON types (and an integer too big for 32 bits) read as zero.
    EXPECT_EQ(bullets[2].id, 5);
    EXPECT_EQ(bullets[2].name, "");
    // The fraction makes 1.5 a wrong type for an integer field, so it is not cut down to 1.
    EXPECT_EQ(bullets[2].att, 0);
    EXPECT_EQ(bullets[2].attdis, 0);
    EXPECT_EQ(bullets[2].attspeed, 0.0f);
}

TEST_F(TableLoaderTest, NamesKeepFileOrderAndTheirPlaces) {
    writeContent("data/PlayerName.json", R"({"names": ["Lark", "风之翼", 3, "Nyx"]})");
    // The number 3 becomes an empty name instead of being skipped, so Nyx stays at index 3.
    EXPECT_EQ(UIUtils::loadPlayerName(), (std::vector<std::string>{"Lark", "风之翼", "", "Nyx"}));
}

// One way for a table file to be unreadable. The label becomes part of the test's name, so it must
// be unique and made of letters, digits and underscores.
struct BrokenFile {
    const char* label;
    const char* bytes;  // nullptr: the file is missing
};

// Deep enough to overflow the stack of a reader that recurses per level.
const char* nestedTooDeep() {
    // Static, so that the pointer handed out stays valid for as long as the test parameters hold
    // it. The text is an opening of 12 characters followed by 300000 brackets, none of them
    // closed.
    static const std::string text = "{\"figures\": " + std::string(300000, '[');
    return text.c_str();
}

class BrokenTableTest : public test::GameDataTest,
                        public ::testing::WithParamInterface<BrokenFile> {};

// Feeds the same broken bytes to each loader in turn, under that loader's own file name.
TEST_P(BrokenTableTest, GivesEmptyTablesTheParseLineAndNamesTheFile) {
    const BrokenFile& broken = GetParam();
    // The lambdas reduce three different record types to a row count, which lets one loop treat
    // them alike.
    struct Loader {
        const char* file;
        std::function<std::size_t()> load;
    };
    const std::vector<Loader> loaders = {
        {"FigureData.json", [] { return UIUtils::loadFigureDatas().size(); }},
        {"BulletData.json", [] { return UIUtils::loadBulletDatas().size(); }},
        {"PlayerName.json", [] { return UIUtils::loadPlayerName().size(); }},
    };
    for (const Loader& loader : loaders) {
        SCOPED_TRACE(loader.file);
        // The null pointer is what tells a missing file from an empty one: an empty string still
        // creates the file.
        if (broken.bytes != nullptr)
            writeContent(std::string("data/") + loader.file, std::string(broken.bytes));
        // Each loader is counted alone; lines left by the one before would spoil the counts below.
        log_.lines.clear();
        EXPECT_EQ(loader.load(), 0u);
        EXPECT_EQ(countLines(eng::LogPriority::Error, kParseErrorLine), 1);
        // The second line names the file, by its path when there is one.
        const std::string named =
            broken.bytes != nullptr ? contentPath(std::string("data/") + loader.file) : loader.file;
        EXPECT_EQ(countLines(eng::LogPriority::Error, named), 1);
        // With one parse line and one naming line, a total of 2 leaves no room for further lines
        // of any priority.
        EXPECT_EQ(log_.lines.size(), 2u);
    }
}

// Strict JSON is expected: the trailing comma and the comment are refused, although lenient
// parsers take them.
INSTANTIATE_TEST_SUITE_P(Files, BrokenTableTest,
                         ::testing::Values(BrokenFile{"missing", nullptr}, BrokenFile{"empty", ""},
                                           BrokenFile{"cut_short", R"({"figures": [{"id": 1})"},
                                           BrokenFile{"trailing_comma",
                                                      R"({"bullets": [], "names": [],})"},
                                           BrokenFile{"comment", "// tables\n{\"names\": []}"},
                                           BrokenFile{"not_json", "figures = 1, 2, 3"},
                                           BrokenFile{"nested_300000_deep", nestedTooDeep()}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TableLoaderTest, EveryByteOfTheFileIsParsed) {
    // A NUL would end a C string early and hide what follows it.
    writeContent("data/PlayerName.json", std::string("{\"names\": [\"A\"]}\0garbage", 24));
    // The part before the NUL is a complete table with one name, so an empty result shows that
    // reading went on past it.
    EXPECT_TRUE(UIUtils::loadPlayerName().empty());
    EXPECT_EQ(countLines(eng::LogPriority::Error, kParseErrorLine), 1);
}

TEST_F(TableLoaderTest, WrongShapeGivesAnEmptyTableWithoutTheParseLine) {
    // Four valid documents of the wrong shape: an array at the top, an object where the list
    // belongs, no member of the expected name, and a bare string.
    for (const char* bytes :
         {R"([{"id": 1}])", R"({"figures": {"id": 1}})", R"({"figure": []})", R"("figures")"}) {
        SCOPED_TRACE(bytes);
        writeContent("data/FigureData.json", bytes);
        // The path is the same in each round and a file is named once until this record is
        // cleared, so without the call the later rounds would find no line.
        eng::clearReportedContentErrors();
        log_.lines.clear();
        EXPECT_TRUE(UIUtils::loadFigureDatas().empty());
        EXPECT_EQ(countLines(eng::LogPriority::Error, kParseErrorLine), 0);
        EXPECT_EQ(countLines(eng::LogPriority::Error, contentPath("data/FigureData.json")), 1);
    }
}

TEST_F(TableLoaderTest, ABrokenFileIsNamedOnlyOnce) {
    writeContent("data/BulletData.json", "{");
    UIUtils::loadBulletDatas();
    UIUtils::loadBulletDatas();
    // The game's own line comes with every attempt; the file is named once.
    EXPECT_EQ(countLines(eng::LogPriority::Error, kParseErrorLine), 2);
    EXPECT_EQ(countLines(eng::LogPriority::Error, contentPath("data/BulletData.json")), 1);
}

}  // namespace
}  // namespace vantorel
