/*
 * Checks how getLanguageCode picks a language from the override and four environment variables,
 * and how it shortens a locale name to a lower-case code. The sources rank as override,
 * VANTOREL_LANG, LC_ALL, LC_MESSAGES, LANG, with "en" when none gives a language. A single test
 * walks a table, setting all five sources anew for each row because they are process-wide state.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/PlatformTestSupport.h"

namespace eng {
namespace {

TEST(DeviceTest, LanguageCodeComesFromTheFirstSourceThatIsSet) {
    struct Case {
        // The word override is special only in certain declarations, so it is a legal member name
        // here.
        const char* override;  // nullptr: not set; the env values the same
        const char* vantorelLang;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first rows set LANG alone to test the shortening: "zh_CN.UTF-8" ends at the underscore,
    // "pt-BR" at the hyphen, "FR" is lowered and "fil" keeps its three letters. The later rows
    // fill in more sources to test the ranking.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, nullptr, nullptr, "de_DE@euro", "de"},
        {nullptr, nullptr, nullptr, nullptr, "pt-BR", "pt"},
        {nullptr, nullptr, nullptr, nullptr, "FR", "fr"},
        {nullptr, nullptr, nullptr, nullptr, "fil_PH.UTF-8", "fil"},
        {nullptr, nullptr, nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, nullptr, "42", "en"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "zh_CN.UTF-8", "ja"},
        {nullptr, nullptr, "", "ja_JP.UTF-8", "zh_CN.UTF-8", "ja"},  // empty counts as unset
        {nullptr, nullptr, "ko_KR", "ja_JP.UTF-8", "zh_CN.UTF-8", "ko"},
        {nullptr, nullptr, "C", "ja_JP.UTF-8", "zh_CN.UTF-8", "en"},  // C wins like any locale
        {nullptr, "es", "ko_KR", "ja_JP", "zh_CN", "es"},
        {"it", "es", "ko_KR", "ja_JP", "zh_CN", "it"},
        {"", "es", "ko_KR", "ja_JP", "zh_CN", "es"},  // an empty override clears it
    };
    for (const Case& c : cases) {
        // The guards need names: an unnamed temporary would be gone before getLanguageCode runs.
        test::ScopedEnv vantorelLang("VANTOREL_LANG", c.vantorelLang);
        test::ScopedEnv lcAll("LC_ALL", c.lcAll);
        test::ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        test::ScopedEnv lang("LANG", c.lang);
        // Set in every row, even when the table has nullptr, because no scoped guard undoes the
        // previous row's override.
        setLanguageOverride(c.override ? c.override : "");
        EXPECT_EQ(getLanguageCode(), c.expected)
            << "override=" << (c.override ? c.override : "-")
            << " VANTOREL_LANG=" << (c.vantorelLang ? c.vantorelLang : "-")
            << " LC_ALL=" << (c.lcAll ? c.lcAll : "-")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
            << " LANG=" << (c.lang ? c.lang : "-");
    }
    // Leaves no override behind for other tests, whichever row comes last in the table.
    setLanguageOverride("");
}

}  // namespace
}  // namespace eng
