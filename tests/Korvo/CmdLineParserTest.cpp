#include "Korvo/CmdLineParser.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

using Options = std::map<std::string, std::string>;

Options allOptions(const engine::CmdLineParser& parser)
{
    Options result;
    std::string key, value;
    for (auto pos = parser.begin(); parser.next(pos, key, value) != parser.end() || !key.empty();)
        result[key] = value;
    return result;
}

struct ParseCase {
    const char* line;
    Options expected;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class CmdLineParse : public ::testing::TestWithParam<ParseCase> { };

TEST_P(CmdLineParse, SplitsTheLine)
{
    const ParseCase& c = GetParam();
    engine::CmdLineParser parser(c.line);
    EXPECT_EQ(allOptions(parser), c.expected) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Lines, CmdLineParse,
    ::testing::Values(ParseCase { "-Level:12 /fullscreen", { { "level", "12" }, { "fullscreen", "" } } },
        ParseCase { "-name:\"John -Q Smith\" -x", { { "name", "John -Q Smith" }, { "x", "" } } },
        ParseCase { "-a:First -A:second", { { "a", "First" } } }, ParseCase { "-end:", { { "end", "" } } },
        ParseCase { "--software --opengl", { { "-software", "" }, { "-opengl", "" } } },
        ParseCase { "game.exe plain words", {} }, ParseCase { "", {} }, ParseCase { "-", {} },
        ParseCase { "- -: /x", { { "x", "" } } },
        ParseCase { "-path:/usr/lib -y", { { "path", "/usr/lib" }, { "y", "" } } },
        ParseCase { "-q:\"unterminated value", { { "q", "unterminated value" } } },
        ParseCase { "-v:\"\" -w", { { "v", "" }, { "w", "" } } },
        ParseCase { "word-inside", { { "inside", "" } } },
        ParseCase { "-tab\t-next", { { "tab", "" }, { "next", "" } } }));

TEST(CmdLineParser, LooksUpIgnoringCase)
{
    engine::CmdLineParser parser("-Level:12 /fullscreen");
    EXPECT_TRUE(parser.hasOption("LEVEL"));
    EXPECT_TRUE(parser.hasOptionValue("Level"));
    EXPECT_TRUE(parser.hasOption("fullscreen"));
    EXPECT_FALSE(parser.hasOptionValue("fullscreen"));
    EXPECT_FALSE(parser.hasOption("missing"));
    EXPECT_STREQ(parser.getOptionValue("level"), "12");
    EXPECT_EQ(parser.getOptionValue("missing"), nullptr);
    EXPECT_EQ(parser.find("FullScreen"), parser.begin());

    std::string value = "kept";
    EXPECT_FALSE(parser.getOption("missing", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(parser.getOption("fullscreen", value));
    EXPECT_EQ(value, "");
}

TEST(CmdLineParser, ParseReplacesOptionsAndNullKeepsThem)
{
    engine::CmdLineParser parser(nullptr);
    EXPECT_EQ(parser.begin(), parser.end());
    EXPECT_FALSE(parser.parse("-a -b"));
    EXPECT_FALSE(parser.parse("-c"));
    EXPECT_EQ(allOptions(parser), (Options { { "c", "" } }));
    parser.parse(nullptr);
    EXPECT_EQ(allOptions(parser), (Options { { "c", "" } }));
}

TEST(CmdLineParser, NextWalksInNameOrderAndEmptiesKeyAtTheEnd)
{
    engine::CmdLineParser parser("-b:2 -a:1");
    auto pos = parser.begin();
    std::string key, value;
    parser.next(pos, key, value);
    EXPECT_EQ(key + value, "a1");
    EXPECT_EQ(parser.next(pos, key, value), parser.end());
    EXPECT_EQ(key + value, "b2");
    EXPECT_EQ(parser.next(pos, key, value), parser.end());
    EXPECT_EQ(key, "");
    EXPECT_EQ(value, "2");
}

} // namespace
