#include "Korvo/StringUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(StringUtil, ThousandsSeparators)
{
    struct Case {
        const char* digits;
        const char* grouped;
    };
    const Case cases[] = {
        { "", "" },
        { "7", "7" },
        { "12", "12" },
        { "123", "123" },
        { "1234", "1,234" },
        { "12345", "12,345" },
        { "123456", "123,456" },
        { "1234567", "1,234,567" },
        { "-123", "-123" },
        { "-1234", "-1,234" },
        { "-123456", "-123,456" },
    };
    for (const Case& c : cases) {
        std::string out = "junk";
        engine::insertThousandsSeparators(out, c.digits);
        EXPECT_EQ(out, c.grouped) << c.digits;
        std::string same = c.digits;
        engine::insertThousandsSeparators(same, same);
        EXPECT_EQ(same, c.grouped) << c.digits << " in place";
    }
}

TEST(StringUtil, IntToString)
{
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1,000" },
        { 1000000, "1,000,000" },
        { INT_MAX, "2,147,483,647" },
        { -5, "-5" },
        { -999, "-999" },
        { -1000, "-1,000" },
        { INT_MIN, "-2,147,483,648" },
    };
    for (const Case& c : cases) {
        std::string out;
        engine::intToString(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(StringUtil, ToIntLikeAtoi)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        { "42", 42 },
        { " \t\n42x", 42 },
        { "-17", -17 },
        { "+8", 8 },
        { "abc", 0 },
        { "", 0 },
        { "- 3", 0 },
        { "12.9", 12 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "99999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-99999999999999999999", INT_MIN },
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::toInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StringUtil, StricmpIgnoresCaseOfLettersOnly)
{
    EXPECT_EQ(engine::stricmp("Hello", "hELLO"), 0);
    EXPECT_EQ(engine::stricmp("", ""), 0);
    EXPECT_LT(engine::stricmp("apple", "Banana"), 0);
    EXPECT_GT(engine::stricmp("Zoo", "apple"), 0);
    EXPECT_LT(engine::stricmp("abc", "ABCD"), 0);
    EXPECT_GT(engine::stricmp("abcd", "ABC"), 0);
    // '_' lies between the upper and lower case letters: folding to lower
    // case puts it before every letter.
    EXPECT_LT(engine::stricmp("_", "a"), 0);
    EXPECT_LT(engine::stricmp("_", "A"), 0);
    EXPECT_NE(engine::stricmp("\xc3\xa4", "\xc3\x84"), 0) << "bytes above 127 are not letters";
}

TEST(StringUtil, PrintfNeverCuts)
{
    std::string out;
    const std::string long2000(2000, 'x');
    engine::stringPrintf(out, "%s!", long2000.c_str());
    EXPECT_EQ(out, long2000 + "!");
    engine::stringPrintf(out, "%d-%s", 7, "ok");
    EXPECT_EQ(out, "7-ok");
}

} // namespace
