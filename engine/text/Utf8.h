#pragma once

// Reading UTF-8 text one code point at a time, for the font code and the text layout. Both
// readers are lenient, as drawing text wants: nothing is rejected, and malformed bytes still
// move the reader forward.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

// The code point that starts at text[at]; moves `at` past it. The lead byte says how many
// continuation bytes follow, and they are taken as such; the end of the text cuts a code point
// short. A stray continuation byte reads as its own value.
std::uint32_t readCodePoint(std::string_view text, std::size_t& at);

// Where the code point after the one starting at text[at] starts: past every continuation
// byte that follows it (never beyond the end).
std::size_t nextCodePointStart(std::string_view text, std::size_t at);

// Code points from the CJK radicals up need a CJK font.
inline constexpr std::uint32_t kFirstCjkCodePoint = 0x2E80;

// The first code point of `text` that needs a CJK font, if any.
std::optional<std::uint32_t> firstCjkCodePoint(std::string_view text);

}  // namespace eng
