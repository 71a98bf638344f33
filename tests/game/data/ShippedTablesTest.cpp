#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/UIUtils.h"
#include "tables/ArrowTypeTable.h"
#include "tables/SkinTable.h"
#include "tests/game/data/GameDataTestSupport.h"

namespace vantorel {
namespace {

// The tables the game ships, read from the source tree the way start-up finds them.
class ShippedTablesTest : public test::GameDataTest {
  protected:
    // The base set-up runs first, so the content root set here is the one that stays; in the other
    // order the base could overwrite it.
    void SetUp() override {
        GameDataTest::SetUp();
        eng::FileUtils::getInstance().setContentRoot(VANTOREL_TEST_DATA_DIR
                                                     "/../../assets/content");
    }
    // With a single search path, a file absent from this folder cannot be quietly taken from the
    // other language's folder.
    void useFolder(const std::string& folder) {
        eng::FileUtils::getInstance().setSearchPaths({folder});
    }
};

// The ids the tables in game/tables list: the JSON tables must carry a row for each.
std::set<int> skinIds() {
    std::set<int> ids;
    for (const SkinRow& row : kSkins)
        ids.insert(row.id);
    return ids;
}

std::set<int> arrowTypeIds() {
    std::set<int> ids;
    for (const ArrowTypeRow& row : kArrowTypes)
        ids.insert(row.id);
    return ids;
}

// Walks the text one character at a time, taking the length of each sequence from its lead byte.
// An empty text is valid.
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // As a signed char, a byte of 0x80 or more would be negative and pass for a one-byte
        // character below.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits give the length: 0xE9 >> 4 is 0xE, so that byte opens a sequence of three.
        // A stray continuation byte such as 0x80 matches no row and gets 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A length of 0 must stop here, or the loop would not advance; the second half keeps a
        // sequence cut off at the end from being read past the text.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        }
        i += length;
    }
    return true;
}

TEST_F(ShippedTablesTest, BothLanguagesCarryEveryArcherAndArrowType) {
    for (const char* folder : {"data", "data_zh"}) {
        SCOPED_TRACE(folder);
        useFolder(folder);
        const std::vector<FigureData> figures = UIUtils::loadFigureDatas();
        std::set<int> archerTypes;
        for (const FigureData& figure : figures) {
            archerTypes.insert(figure.id);
            // There is a hearts picture for 1 to 12 hearts only.
            EXPECT_GE(figure.hp, 1) << figure.id;
            EXPECT_LE(figure.hp, 12) << figure.id;
        }
        EXPECT_EQ(archerTypes, skinIds()) << "FigureData.json has one row per skin of kSkins";
        EXPECT_EQ(figures.size(), kSkins.size());

        const std::vector<BulletData> bullets = UIUtils::loadBulletDatas();
        std::set<int> arrowTypes;
        for (const BulletData& bullet : bullets) {
            arrowTypes.insert(bullet.id);
            EXPECT_EQ(bullet.actiontype, bullet.id) << "each type plays its own effect";
            EXPECT_GE(bullet.att, 1) << bullet.id;
            EXPECT_GT(bullet.attdis, 0) << bullet.id;
            EXPECT_FALSE(bullet.name.empty()) << bullet.id;
        }
        EXPECT_EQ(arrowTypes, arrowTypeIds())
            << "BulletData.json has one row per arrow type of kArrowTypes";
        EXPECT_EQ(bullets.size(), kArrowTypes.size());

        const std::vector<std::string> names = UIUtils::loadPlayerName();
        EXPECT_GE(names.size(), 15u);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
            << "names repeat";
        for (const std::string& name : names) {
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(isValidUtf8(name)) << name;
        }
        EXPECT_TRUE(log_.lines.empty());
    }
}

TEST_F(ShippedTablesTest, LanguagesDifferOnlyInTheirTexts) {
    useFolder("data");
    const std::vector<FigureData> figuresEn = UIUtils::loadFigureDatas();
    const std::vector<BulletData> bulletsEn = UIUtils::loadBulletDatas();
    const std::vector<std::string> namesEn = UIUtils::loadPlayerName();
    useFolder("data_zh");
    const std::vector<FigureData> figuresZh = UIUtils::loadFigureDatas();
    const std::vector<BulletData> bulletsZh = UIUtils::loadBulletDatas();
    const std::vector<std::string> namesZh = UIUtils::loadPlayerName();

    // This has to be an ASSERT, because the loop below uses the size of one table to index both.
    ASSERT_EQ(figuresEn.size(), figuresZh.size());
    for (std::size_t i = 0; i < figuresEn.size(); ++i) {
        EXPECT_EQ(figuresEn[i].id, figuresZh[i].id);
        EXPECT_EQ(figuresEn[i].hp, figuresZh[i].hp);
    }
    ASSERT_EQ(bulletsEn.size(), bulletsZh.size());
    for (std::size_t i = 0; i < bulletsEn.size(); ++i) {
        SCOPED_TRACE(bulletsEn[i].name);
        EXPECT_EQ(bulletsEn[i].id, bulletsZh[i].id);
        EXPECT_EQ(bulletsEn[i].att, bulletsZh[i].att);
        EXPECT_EQ(bulletsEn[i].attdis, bulletsZh[i].attdis);
        EXPECT_EQ(bulletsEn[i].actiontype, bulletsZh[i].actiontype);
    }
    // The Chinese copy has names of its own, not the English ones again.
    for (const std::string& name : namesZh)
        EXPECT_EQ(std::count(namesEn.begin(), namesEn.end(), name), 0) << name;
}

TEST_F(ShippedTablesTest, TheFreeSkinIsTheFrailestAndEveryArrowTypeFeelsDifferent) {
    useFolder("data");
    const DataManager& data = DataManager::getInstance();
    const int freeSkin = kSkins[0].id;
    ASSERT_TRUE(kSkins[0].ownedAtStart);
    for (const SkinRow& skin : kSkins) {
        if (skin.id == freeSkin)
            continue;
        EXPECT_GT(data.getFigureDataByArcherType(skin.id).hp,
                  data.getFigureDataByArcherType(freeSkin).hp)
            << skin.id;
    }
    // Each arrow type brings its own pair of damage and range.
    std::set<std::pair<int, int>> profiles;
    for (const ArrowTypeRow& type : kArrowTypes) {
        const BulletData bullet = data.getBulletDataByBulletType(type.id);
        EXPECT_EQ(bullet.id, type.id);
        profiles.insert({bullet.att, bullet.attdis});
    }
    EXPECT_EQ(profiles.size(), kArrowTypes.size());
}

}  // namespace
}  // namespace vantorel
