#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {
namespace {

std::vector<std::uint32_t> codePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at < text.size();)
        out.push_back(readCodePoint(text, at));
    return out;
}

TEST(Utf8Test, ReadsOneToFourByteCodePoints) {
    // "A", "é", "中", the bow and arrow emoji: 1, 2, 3 and 4 bytes.
    EXPECT_EQ(codePoints("A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8F\xB9"),
              (std::vector<std::uint32_t>{0x41, 0xE9, 0x4E2D, 0x1F3F9}));
}

TEST(Utf8Test, MalformedBytesStillMoveTheReaderOn) {
    // A stray continuation byte reads as itself; a code point cut short by the end keeps what
    // it had.
    EXPECT_EQ(codePoints("\x80x"), (std::vector<std::uint32_t>{0x80, 'x'}));
    EXPECT_EQ(codePoints("a\xE4\xB8"), (std::vector<std::uint32_t>{'a', (0x4u << 6) | 0x38u}));
    std::size_t at = 1;
    EXPECT_EQ(readCodePoint("a\xE4", at), 0x4u);
    EXPECT_EQ(at, 2u);
}

TEST(Utf8Test, NextCodePointStartSkipsContinuationBytes) {
    const std::string_view text = "\xC3\xA9z\xE4\xB8\xAD";
    EXPECT_EQ(nextCodePointStart(text, 0), 2u);
    EXPECT_EQ(nextCodePointStart(text, 2), 3u);
    EXPECT_EQ(nextCodePointStart(text, 3), text.size());
}

TEST(Utf8Test, FirstCjkCodePointStartsAtTheRadicals) {
    EXPECT_EQ(firstCjkCodePoint("Hello \xC3\xA9"), std::nullopt);
    EXPECT_EQ(firstCjkCodePoint(""), std::nullopt);
    // U+2E7F is the last code point before the radicals, U+2E80 the first.
    EXPECT_EQ(firstCjkCodePoint("\xE2\xB9\xBF"), std::nullopt);
    EXPECT_EQ(firstCjkCodePoint("ab\xE2\xBA\x80\xE4\xB8\xAD"),
              std::optional<std::uint32_t>{0x2E80});
}

}  // namespace
}  // namespace eng
