/*
 * Feeds property list text to parsePropertyList and checks the result it hands back. On success
 * `error` is empty and `root` holds the tree of values; on failure `error` says what is wrong and
 * `where` gives the line and column. The cases run from a well-formed document through malformed
 * ones to extreme nesting.
 */
#include "engine/content/PropertyList.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(PropertyListTest, ReadsNestedDictionariesArraysAndScalars) {
    auto result = parsePropertyList(R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>name</key><string>lizi</string>
  <key>count</key><integer>-12</integer>
  <key>rate</key><real>2.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>list</key><array><integer>1</integer><dict><key>x</key><real>0.25</real></dict></array>
</dict></plist>)");
    // Stops the test on a parse error, since everything below reads the tree.
    ASSERT_EQ(result.error, "");
    const ValueMap& root = result.root.asValueMap();
    EXPECT_EQ(root.at("name").asString(), "lizi");
    EXPECT_EQ(root.at("count").asInt(), -12);
    EXPECT_DOUBLE_EQ(root.at("rate").asDouble(), 2.5);
    EXPECT_TRUE(root.at("on").asBool());
    EXPECT_FALSE(root.at("off").asBool());
    const ValueVector& list = root.at("list").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_FLOAT_EQ(list[1].asValueMap().at("x").asFloat(), 0.25f);
}

TEST(PropertyListTest, ReportsWhatIsWrongAndWhere) {
    // `expected` is a fragment to look for, so the full message may say more.
    struct Case {
        const char* xml;
        const char* expected;
        std::size_t line = 0;  // 0: not checked
    };
    for (const Case& c : {
             Case{"<plist><dict>\n<key>a</key>\n<string>x</dict></plist>", "mismatch", 3},
             Case{"<notplist/>", "no <plist>"},
             Case{"<plist><dict><key>a</key></dict></plist>", "has no value"},
             Case{"<plist><dict><string>a</string></dict></plist>", "expected <key>"},
             Case{"<plist><date>x</date></plist>", "unknown element"},
         }) {
        auto result = parsePropertyList(c.xml);
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.xml << " gave: " << result.error;
        if (c.line != 0) {
            EXPECT_EQ(result.where.line, c.line) << c.xml;
        }
    }
}

TEST(PropertyListTest, DeepNestingIsAnErrorNotAStackOverflow) {
    std::string xml = "<plist>\n";
    for (int i = 0; i < 50000; ++i)
        xml += "<array>";
    for (int i = 0; i < 50000; ++i)
        xml += "</array>";
    xml += "</plist>";
    const PropertyListResult result = parsePropertyList(xml);
    EXPECT_EQ(result.error, "nested deeper than 64 levels");
    EXPECT_EQ(result.where.line, 2u);
    // Columns count from 1. Each <array> is 7 characters, so 64 of them fill columns 1 to 448; the
    // next < is at 449 and its name at 450.
    EXPECT_EQ(result.where.column, 64u * 7 + 2);  // the name of the 65th <array>
    // A failed parse leaves the root Null here, not a half-built tree.
    EXPECT_EQ(result.root.getType(), Value::Type::Null);
}
