#include "engine/platform/ContentArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace eng {
namespace {

// Members stored uncompressed, so a test can find a member's bytes in the file and damage them.
void writeArchive(const std::string& path, const std::map<std::string, std::string>& members) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : members) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                  ZIP_CM_STORE, 0) != 0)
            throw std::runtime_error("zip_file_add failed");
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close failed");
}

// The same files as a folder and as an archive: every look-up must give the same answer.
class ContentArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, bytes] : members_)
            test::writeFile(tmp_ / ("content/" + name), bytes);
        writeArchive(archive(), members_);
    }

    std::string archive() const { return tmp_ / "content.zip"; }

    const std::map<std::string, std::string> members_{
        {"img/xue.png", "root img"},     {"hd/img/xue.png", "hd img"},
        {"music/bgm.mp3", "bgm"},        {"first/shared.txt", "first"},
        {"second/shared.txt", "second"}, {"ui/MainLayer.csb", "layout"},
        {"map/map.tmx", "<map/>"},       {"empty.txt", ""},
    };
    test::TempDir tmp_;
};

TEST_F(ContentArchiveTest, AnArchiveAnswersEveryLookUpAsTheFolderDoes) {
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
    };
    const Case cases[] = {
        {{}, "img/xue.png"},
        {{"music"}, "bgm.mp3"},
        {{"hd", "music"}, "img/xue.png"},
        {{"second", "first"}, "shared.txt"},
        {{"ui"}, "MainLayer.csb"},
        {{}, "map/../img/xue.png"},
        {{}, "empty.txt"},
        {{"music"}, "missing.png"},
        {{}, "img"},
        {{}, "../content/img/xue.png"},
        {{}, ""},
    };
    FileUtils folder;
    ASSERT_TRUE([&] {
        std::string error;
        return folder.openContentRoot(tmp_ / "content", error);
    }());
    FileUtils zipped;
    std::string error;
    ASSERT_TRUE(zipped.openContentRoot(archive(), error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.setSearchPaths(c.searchPaths);
        zipped.setSearchPaths(c.searchPaths);
        const std::string inFolder = folder.fullPathForFilename(c.name);
        const std::string inArchive = zipped.fullPathForFilename(c.name);
        ASSERT_EQ(inFolder.empty(), inArchive.empty());
        if (inFolder.empty())
            continue;
        // ARCHIVE/MEMBER where the folder gives FOLDER/MEMBER.
        EXPECT_EQ(inArchive.substr(archive().size()), inFolder.substr((tmp_ / "content").size()));
        EXPECT_EQ(zipped.getStringFromFile(c.name), folder.getStringFromFile(c.name));
        // A path found once is found again, as the loaders ask for it.
        EXPECT_EQ(zipped.fullPathForFilename(inArchive), inArchive);
        EXPECT_EQ(zipped.getDataFromFile(inArchive), folder.getDataFromFile(inFolder));
    }
}

TEST_F(ContentArchiveTest, ADamagedArchiveOrMemberIsOneMessageNamingIt) {
    const std::string bytes = *test::readFile(archive());
    const std::size_t layout = bytes.find("layout");
    ASSERT_NE(layout, std::string::npos);
    std::string damagedMember = bytes;
    damagedMember[layout] = 'L';  // the CRC no longer matches
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;  // what the one line starts with, after the archive's path
    };
    const Case cases[] = {
        {"damaged member", damagedMember, ":ui/MainLayer.csb: damaged member ("},
        {"cut short", bytes.substr(0, bytes.size() / 2), ": not a readable zip archive ("},
        {"not a zip at all", "plain text, no archive", ": not a readable zip archive ("},
        {"empty file", "", ": not a readable zip archive ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp_ / "broken.zip";
        test::writeFile(path, c.bytes);
        FileUtils files;
        std::string error;
        EXPECT_FALSE(files.openContentRoot(path, error));
        EXPECT_EQ(error.rfind(path + c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // Nothing of a damaged archive is used.
        EXPECT_EQ(files.fullPathForFilename("ui/MainLayer.csb"), "");
    }
}

TEST_F(ContentArchiveTest, MemberNamesThatLeaveTheContentAreRefused) {
    for (const std::string name : {"../outside.txt", "/etc/passwd", "img/../../x", "a//b"}) {
        SCOPED_TRACE(name);
        const std::string path = tmp_ / "unsafe.zip";
        writeArchive(path, {{"ui/MainLayer.csb", "layout"}, {name, "x"}});
        std::string error;
        EXPECT_EQ(ContentArchive::open(path, error), nullptr);
        EXPECT_NE(error.find("member name leads outside the content"), std::string::npos) << error;
    }
}

// A relative root (VANTOREL_CONTENT_DIR=content) resolves a name to a path that every loader
// then reads again: that path must name the same file, not be looked up once more under the
// search folders.
TEST_F(ContentArchiveTest, ARelativeRootGivesPathsThatAreFoundAgain) {
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.path());
    for (const std::string root : {"content", "content.zip", "./content/"}) {
        SCOPED_TRACE(root);
        FileUtils files;
        std::string error;
        ASSERT_TRUE(files.openContentRoot(root, error)) << error;
        files.setSearchPaths({"music", "img"});
        const std::string path = files.fullPathForFilename("bgm.mp3");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), '/');
        // Still found once the process is elsewhere.
        std::filesystem::current_path("/");
        EXPECT_EQ(files.getStringFromFile(path), "bgm");
        EXPECT_EQ(files.getStringFromFile("xue.png"), "root img");
        std::filesystem::current_path(tmp_.path());
    }
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace eng
