#pragma once

#include <string>

namespace eng {

// The player's language as a lowercase ISO 639 code, "en" when nothing says otherwise.
// Sources, first non-empty wins: the override below, $VANTOREL_LANG, then the locale variables
// $LC_ALL, $LC_MESSAGES, $LANG. "zh_CN.UTF-8" gives "zh"; "C" and "POSIX" give "en". Codes are
// two letters, or three for the few languages that have no two-letter code.
std::string getLanguageCode();

// For an in-game language menu and for tests; an empty string clears it.
void setLanguageOverride(std::string code);

// The language part of a locale name ("pt-BR", "zh_CN.UTF-8@x" -> "pt", "zh"); "en" for "C",
// "POSIX", "" or anything that isn't a language code.
std::string languageCodeFromLocale(const std::string& locale);

}  // namespace eng
