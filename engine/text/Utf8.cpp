#include "engine/text/Utf8.h"

namespace eng {

std::uint32_t readCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra == 3   ? lead & 0x07u
                       : extra == 2 ? lead & 0x0Fu
                       : extra == 1 ? lead & 0x1Fu
                                    : lead;
    ++at;
    for (int k = 0; k < extra && at < text.size(); ++k, ++at)
        cp = (cp << 6) | (static_cast<unsigned char>(text[at]) & 0x3Fu);
    return cp;
}

std::size_t nextCodePointStart(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

std::optional<std::uint32_t> firstCjkCodePoint(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t cp = readCodePoint(text, at);
        if (cp >= kFirstCjkCodePoint)
            return cp;
    }
    return std::nullopt;
}

}  // namespace eng
