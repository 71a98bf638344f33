#include "engine/tilemap/TileData.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/tilemap/TileEncoding.h"

using namespace eng;

TEST(TileDataTest, Base64DecodesPaddingAndWrappedLines) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // Four characters carry three bytes, and each '=' takes one byte away. Line breaks and
    // indentation around the groups are skipped, and empty text is a success with no bytes.
    for (const Case& c : {Case{"TWFu", "Man"}, Case{"TWE=", "Ma"}, Case{"TQ==", "M"},
                          Case{"\n   TWFu\n   TWE=\n", "ManMa"}, Case{"", ""}}) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(decodeBase64(c.text, out, error)) << c.text << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

TEST(TileDataTest, Base64RefusesMalformedText) {
    // In order: an incomplete group, a character outside the alphabet, one character whose 6 bits
    // do not fill a byte, data after padding within a group, a group after the padded one, and
    // padding at the start.
    for (const char* text : {"TWF", "TW#u", "T===", "TQ=a", "TQ==TWFu", "=TWF"}) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(decodeBase64(text, out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(TileDataTest, CsvReadsFullGidsAndRefusesWhatIsNoTileNumber) {
    TileDataResult ok = decodeTileData("csv", "", "\n1,2,0,\n4294967295,3,1\n", 6);
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.gids, (std::vector<std::uint32_t>{1, 2, 0, 4294967295u, 3, 1}))
        << "a trailing comma ends the list; the largest gid keeps all its flip bits";

    // As Tiled reads it: one comma may end the text, but nothing may follow it, not even a
    // line break; space around the numbers is fine.
    for (const char* text : {"1,2,3,4,5,6,", "\n1, 2,3 ,\n4,5,6\n"}) {
        TileDataResult tiled = decodeTileData("csv", "", text, 6);
        EXPECT_TRUE(tiled.error.empty()) << text << ": " << tiled.error;
        EXPECT_EQ(tiled.gids.size(), 6u) << text;
    }
    for (const char* text : {"1,2,3,4,5,6,\n", "1,2,3,4,5,6, ", "1,2,3,4,5,6,,"}) {
        TileDataResult bad = decodeTileData("csv", "", text, 6);
        EXPECT_NE(bad.error.find("more than the layer's 6 tiles"), std::string::npos)
            << text << ": " << bad.error;
    }
    for (const char* text : {"1,,2", "1,x,2", "1,-2", "1,2.5", "4294967296"}) {
        TileDataResult bad = decodeTileData("csv", "", text, 6);
        EXPECT_FALSE(bad.error.empty()) << text;
        EXPECT_TRUE(bad.gids.empty()) << text;
    }
}

TEST(TileDataTest, Base64GidsAreLittleEndianAndWholeTiles) {
    // 1, 0x80000002 as little-endian 32-bit words.
    TileDataResult ok = decodeTileData("base64", "", "AQAAAAIAAIA=", 2);
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    // The lowest byte comes first: 02 00 00 80 reads as 0x80000002, with the top bit kept.
    EXPECT_EQ(ok.gids, (std::vector<std::uint32_t>{1, 0x80000002u}));

    // Five bytes are one whole tile and one byte of the next.
    TileDataResult partial = decodeTileData("base64", "", "AQAAAAI=", 2);  // 5 bytes
    EXPECT_NE(partial.error.find("not a whole number of 4-byte tiles"), std::string::npos)
        << partial.error;
}

TEST(TileDataTest, CsvStopsAtTheLayersCellCount) {
    TileDataResult tooMany = decodeTileData("csv", "", "1,2,3,4,5,6,7", 6);
    EXPECT_NE(tooMany.error.find("more than the layer's 6 tiles"), std::string::npos)
        << tooMany.error;
    EXPECT_TRUE(tooMany.gids.empty());
}

TEST(TileDataTest, ZlibGzipAndZstdLayersInflateToTheirGids) {
    // High bits and a zero are mixed in, so a lost flag bit or a dropped empty cell would show
    // after the round trip.
    const std::vector<std::uint32_t> gids = {1, 0x80000002u, 0, 3, 0x20000004u, 5};
    for (const char* compression : {"zlib", "gzip", "zstd"}) {
        TileDataResult ok =
            decodeTileData("base64", compression, test::base64Layer(compression, gids), 6);
        EXPECT_TRUE(ok.error.empty()) << compression << ": " << ok.error;
        EXPECT_EQ(ok.gids, gids) << compression;
    }
}

// A forged layer must not cost more than the layer's own cells: data that inflates to more (or
// less) than width x height tiles is refused, and so is damaged data.
TEST(TileDataTest, CompressedLayersOfTheWrongSizeOrDamagedAreRefused) {
    const std::vector<std::uint32_t> six(6, 1);
    // A million tiles of zeros packs into a few hundred bytes.
    const std::vector<std::uint32_t> bomb(1'000'000, 0);
    for (const char* compression : {"zlib", "gzip", "zstd"}) {
        SCOPED_TRACE(compression);
        // Six tiles are 24 bytes, so a layer of 5 cells (20 bytes) gets too much and one of 7
        // cells (28 bytes) too little.
        for (std::size_t expected : {std::size_t{5}, std::size_t{7}}) {
            TileDataResult wrong = decodeTileData("base64", compression,
                                                  test::base64Layer(compression, six), expected);
            EXPECT_NE(wrong.error.find("does not inflate to the layer's " +
                                       std::to_string(expected * 4) + " bytes"),
                      std::string::npos)
                << wrong.error;
            EXPECT_TRUE(wrong.gids.empty());
        }
        // Inflates to 4,000,000 bytes where the six cells allow 24.
        TileDataResult forged =
            decodeTileData("base64", compression, test::base64Layer(compression, bomb), 6);
        EXPECT_NE(forged.error.find("does not inflate to the layer's 24 bytes"), std::string::npos)
            << forged.error;

        // Cut in half before the base64 step, so the text itself stays well formed and the failure
        // has to come from the decompressor.
        std::vector<std::uint8_t> packed = test::compress(compression, test::gidBytes(six));
        packed.resize(packed.size() / 2);
        TileDataResult cut = decodeTileData("base64", compression, test::base64(packed), 6);
        EXPECT_FALSE(cut.error.empty());
        // Twelve bytes that match the header of none of the three formats.
        packed.assign(12, 0xAB);
        TileDataResult garbage = decodeTileData("base64", compression, test::base64(packed), 6);
        EXPECT_FALSE(garbage.error.empty());
    }
}

TEST(TileDataTest, UnknownEncodingsAndCompressionsAreNamedInTheError) {
    // "AAAA" is valid base64, so the compression name is what fails. In the last check CSV is
    // known and so is zlib, but the two do not go together.
    EXPECT_NE(decodeTileData("base64", "lz4", "AAAA", 1).error.find("\"lz4\""), std::string::npos);
    EXPECT_NE(decodeTileData("hex", "", "01", 1).error.find("encoding \"hex\""), std::string::npos);
    EXPECT_NE(decodeTileData("csv", "zlib", "1", 1).error.find("needs base64"), std::string::npos);
}
