/*
 * Picks the language from an in-process override or the environment and reduces it to a bare
 * lowercase code. The override is one string behind a mutex, and it goes through the same parser
 * as the environment values. The first non-empty source settles the answer: if it doesn't parse,
 * the result is "en" and later sources are not tried.
 */
#include "engine/platform/Device.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace eng {

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& languageOverride() {
    static std::string code;
    return code;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string languageCodeFromLocale(const std::string& locale) {
    // "C", "C.UTF-8" and "POSIX" need no special case: they are not language codes.
    std::string code;
    std::size_t i = 0;
    for (; i < locale.size() && isAsciiLetter(locale[i]); ++i) {
        // Setting bit 0x20 turns 'Z' (0x5A) into 'z' (0x7A) and leaves lowercase alone; this holds
        // because the loop admits only ASCII letters.
        code += static_cast<char>(locale[i] | 0x20);  // ASCII lowercase
    }
    const bool endsCleanly = i == locale.size() || locale[i] == '_' || locale[i] == '-' ||
                             locale[i] == '.' || locale[i] == '@';
    if (!endsCleanly || code.size() < 2 || code.size() > 3)
        return "en";
    return code;
}

void setLanguageOverride(std::string code) {
    std::lock_guard lock(overrideMutex());
    languageOverride() = std::move(code);
}

std::string getLanguageCode() {
    {
        std::lock_guard lock(overrideMutex());
        if (!languageOverride().empty())
            return languageCodeFromLocale(languageOverride());
    }
    for (const char* name : {"VANTOREL_LANG", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return languageCodeFromLocale(value);
    }
    return "en";
}

}  // namespace eng
