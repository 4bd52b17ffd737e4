#include "io/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFormat, FillsOnlyTheOneExpectedPlaceholder)
{
    struct Case {
        const char* pattern;
        const char* withInt; // filled with 42
        const char* withText; // filled with "Vaz"
        const char* withNone; // no value
    };
    const Case cases[] = {
        { "Level %d", "Level 42", "Level %d", "Level %d" },
        { "Hello %s!", "Hello %s!", "Hello Vaz!", "Hello %s!" },
        { "%d%% done", "42% done", "%d% done", "%d% done" },
        { "%d and %d", "42 and %d", "%d and %d", "%d and %d" },
        { "%s %n %x %08d %", "%s %n %x %08d %", "Vaz %n %x %08d %", "%s %n %x %08d %" },
        { "%%d", "%d", "%d", "%d" },
        { "", "", "", "" },
        { "no placeholder", "no placeholder", "no placeholder", "no placeholder" },
        { "100%", "100%", "100%", "100%" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatText(c.pattern, 42), c.withInt) << c.pattern;
        EXPECT_EQ(formatText(c.pattern, std::string("Vaz")), c.withText) << c.pattern;
        EXPECT_EQ(formatText(c.pattern), c.withNone) << c.pattern;
    }
    EXPECT_EQ(formatText("%d", -7), "-7");
    // A value that itself holds "%" is inserted as it is.
    EXPECT_EQ(formatText("[%s]", std::string("%s%d%%")), "[%s%d%%]");
}

} // namespace
