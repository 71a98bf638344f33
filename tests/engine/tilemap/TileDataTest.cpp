#include "engine/tilemap/TileData.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

TEST(TileDataTest, Base64DecodesPaddingAndWrappedLines) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    for (const Case& c : {Case{"TWFu", "Man"}, Case{"TWE=", "Ma"}, Case{"TQ==", "M"},
                          Case{"\n   TWFu\n   TWE=\n", "ManMa"}, Case{"", ""}}) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(decodeBase64(c.text, out, error)) << c.text << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

TEST(TileDataTest, Base64RefusesMalformedText) {
    for (const char* text : {"TWF", "TW#u", "T===", "TQ=a", "TQ==TWFu", "=TWF"}) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(decodeBase64(text, out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(TileDataTest, CsvReadsFullGidsAndRefusesWhatIsNoTileNumber) {
    TileDataResult ok = decodeTileData("csv", "", "\n1,2,0,\n4294967295,3,1\n");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.gids, (std::vector<std::uint32_t>{1, 2, 0, 4294967295u, 3, 1}))
        << "a trailing comma ends the list; the largest gid keeps all its flip bits";

    for (const char* text : {"1,,2", "1,x,2", "1,-2", "1,2.5", "4294967296"}) {
        TileDataResult bad = decodeTileData("csv", "", text);
        EXPECT_FALSE(bad.error.empty()) << text;
        EXPECT_TRUE(bad.gids.empty()) << text;
    }
}

TEST(TileDataTest, Base64GidsAreLittleEndianAndWholeTiles) {
    // 1, 0x80000002 as little-endian 32-bit words.
    TileDataResult ok = decodeTileData("base64", "", "AQAAAAIAAIA=");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.gids, (std::vector<std::uint32_t>{1, 0x80000002u}));

    TileDataResult partial = decodeTileData("base64", "", "AQAAAAI=");  // 5 bytes
    EXPECT_NE(partial.error.find("not a whole number of 4-byte tiles"), std::string::npos)
        << partial.error;
}

TEST(TileDataTest, CompressionAndUnknownEncodingsAreNamedInTheError) {
    EXPECT_NE(decodeTileData("base64", "zlib", "eJw=").error.find("\"zlib\""), std::string::npos);
    EXPECT_NE(decodeTileData("base64", "gzip", "H4s=").error.find("\"gzip\""), std::string::npos);
    EXPECT_NE(decodeTileData("hex", "", "01").error.find("encoding \"hex\""), std::string::npos);
}
