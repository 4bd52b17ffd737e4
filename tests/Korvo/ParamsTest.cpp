#include "Korvo/Params.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>

namespace {

using engine::Color;
using engine::Params;
using Vf = engine::Vector2<float>;
using Vi = engine::Vector2<int>;
using Ri = engine::Rect<int>;

Params with(const std::string& value)
{
    Params p;
    p.set("n", value);
    return p;
}

void expectColor(const Color& c, float r, float g, float b, float a, const std::string& what)
{
    EXPECT_EQ(c.red, r) << what;
    EXPECT_EQ(c.green, g) << what;
    EXPECT_EQ(c.blue, b) << what;
    EXPECT_EQ(c.alpha, a) << what;
}

// Every getter against a table of texts. Run under the "C" locale and again
// under a locale whose decimal separator is a comma.
void checkGetters()
{
    const Params empty;
    EXPECT_EQ(empty.getInt("n", 7), 7);
    EXPECT_EQ(empty.getString("n", "d"), "d");
    EXPECT_EQ(empty.getChar("n", 'q'), 'q');
    EXPECT_EQ(empty.getFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(empty.getTime("n", 3.0f), 3.0f);
    EXPECT_EQ(empty.getVector2f("n", Vf(1, 2)), Vf(1, 2));

    struct IntCase {
        const char* text;
        int value;
    };
    for (const IntCase& c :
        { IntCase { "42", 42 }, { "abc", 0 }, { " 42x", 42 }, { "-8", -8 }, { "", 0 }, { "3.9", 3 } })
        EXPECT_EQ(with(c.text).getInt("n", 7), c.value) << '"' << c.text << '"';

    struct FloatCase {
        const char* text;
        float value;
    };
    for (const FloatCase& c : { FloatCase { "1.5", 1.5f }, { " -0.25e1", -2.5f }, { "abc", 0.0f },
             { "2,5", 2.0f }, { "0.1", static_cast<float>(0.1) }, { "7x", 7.0f } })
        EXPECT_EQ(with(c.text).getFloat("n", 9.0f), c.value) << '"' << c.text << '"';

    EXPECT_EQ(with("hello").getString("n", "d"), "hello");
    EXPECT_EQ(with("xyz").getChar("n", 'q'), 'x');
    EXPECT_EQ(with("").getChar("n", 'q'), '\0');

    struct BoolCase {
        const char* text;
        bool def;
        bool value;
    };
    for (const BoolCase& c :
        { BoolCase { "true", false, true }, { "false", true, false }, { "True", false, false },
            { "True", true, true }, { "1", false, false }, { "", true, true }, { "true ", false, false } })
        EXPECT_EQ(with(c.text).getBool("n", c.def), c.value) << '"' << c.text << '"';

    struct VfCase {
        const char* text;
        Vf value;
    };
    const Vf dv(8, 9);
    for (const VfCase& c :
        { VfCase { "(1.5, 2)", Vf(1.5f, 2) }, { "(1.5,2)", Vf(1.5f, 2) }, { "( 1 ,\t2 )", Vf(1, 2) },
            { "3", Vf(3, 3) }, { "(4", Vf(4, 9) }, { "(4;5)", Vf(4, 9) }, { "(x,5)", Vf(8, 9) },
            { "abc", Vf(8, 8) }, { " -2.5", Vf(-2.5f, -2.5f) }, { " (1,2)", Vf(8, 8) } })
        EXPECT_EQ(with(c.text).getVector2f("n", dv), c.value) << '"' << c.text << '"';

    struct ViCase {
        const char* text;
        Vi value;
    };
    const Vi di(8, 9);
    for (const ViCase& c : { ViCase { "(1, 2)", Vi(1, 2) }, { "(-3,-4)", Vi(-3, -4) }, { "5", Vi(5, 5) },
             { "(6", Vi(6, 9) }, { "(1.5,2)", Vi(1, 9) }, { "x", Vi(8, 8) } })
        EXPECT_EQ(with(c.text).getVector2i("n", di), c.value) << '"' << c.text << '"';

    for (const VfCase& c : { VfCase { "1 ,2", Vf(1, 2) }, { " 1.25 , 2.5 ", Vf(1.25f, 2.5f) },
             { "5", Vf(5, 9) }, { "x", Vf(8, 9) }, { "(1,2)", Vf(8, 9) } })
        EXPECT_EQ(with(c.text).getFloatPair("n", dv), c.value) << '"' << c.text << '"';

    for (const ViCase& c : { ViCase { "1,2", Vi(1, 2) }, { " 3 , -4", Vi(3, -4) }, { "7", Vi(7, 9) },
             { "x", Vi(8, 9) }, { "7,", Vi(7, 9) } })
        EXPECT_EQ(with(c.text).getIntPair("n", di), c.value) << '"' << c.text << '"';

    struct RectCase {
        const char* text;
        Ri value;
    };
    for (const RectCase& c : { RectCase { "1,2,3,4", Ri(1, 2, 3, 4) }, { " 1 , 2 , 3 , 4 ", Ri(1, 2, 3, 4) },
             { "1,2", Ri(1, 2, 30, 40) }, { "", Ri(10, 20, 30, 40) } }) {
        const Ri r = with(c.text).getRect("n", Ri(10, 20, 30, 40));
        EXPECT_EQ(r.left, c.value.left) << '"' << c.text << '"';
        EXPECT_EQ(r.top, c.value.top) << '"' << c.text << '"';
        EXPECT_EQ(r.right, c.value.right) << '"' << c.text << '"';
        EXPECT_EQ(r.bottom, c.value.bottom) << '"' << c.text << '"';
    }

    const Color dc(0.1f, 0.2f, 0.3f, 0.4f);
    expectColor(with("1,0,0").getColor("n", dc), 1, 0, 0, 1, "three numbers");
    expectColor(with("0.5, 0.25 ,0 , 0.75").getColor("n", dc), 0.5f, 0.25f, 0, 0.75f, "four numbers");
    expectColor(with("1,0").getColor("n", dc), 0.1f, 0.2f, 0.3f, 0.4f, "two numbers");
    expectColor(with("1,0,0,x").getColor("n", dc), 1, 0, 0, 1, "three and junk");
    expectColor(with("red").getColor("n", dc), 0.1f, 0.2f, 0.3f, 0.4f, "no number");

    struct TimeCase {
        const char* text;
        float value;
    };
    for (const TimeCase& c :
        { TimeCase { "1:30", 90.0f }, { "2:7.5", 127.5f }, { "45.25", 45.25f }, { "90", 90.0f },
            { "0:05", 5.0f }, { "1: 30", 90.0f }, { "1 :30", 1.0f }, { "-1:-15", -75.0f }, { "3:", 3.0f } })
        EXPECT_EQ(with(c.text).getTime("n", 11.0f), c.value) << '"' << c.text << '"';
    // A minute count whose seconds exceed int still gives a sensible time.
    EXPECT_EQ(with("2147483647:0").getTime("n", 0), static_cast<float>(2147483647LL * 60));
}

// Every setter, the text it stores and what the getters read back.
void checkSetters()
{
    Params p;
    p.setInt("i", -12);
    p.setFloat("f", 0.5f);
    p.setChar("c", 'z');
    p.setBool("t", true);
    p.setBool("b", false);
    p.setVector2i("vi", Vi(3, -4));
    p.setVector2f("vf", Vf(1.5f, -2.25f));
    p.setVectorText("ti", Vi(INT_MIN, 5));
    p.setVectorText("tf", Vf(1.005f, 2.5f));
    p.setRect("r", Ri(1, 2, 3, 4));
    p.setTime("time", 75);
    p.setTime("neg", -75);

    EXPECT_EQ(p.getString("i", ""), "-12");
    EXPECT_EQ(p.getString("f", ""), "0.500000");
    EXPECT_EQ(p.getString("c", ""), "z");
    EXPECT_EQ(p.getString("t", ""), "true");
    EXPECT_EQ(p.getString("b", ""), "false");
    EXPECT_EQ(p.getString("vi", ""), "(3,-4)");
    EXPECT_EQ(p.getString("vf", ""), "(1.500000,-2.250000)");
    EXPECT_EQ(p.getString("ti", ""), "(-2147483648,5)");
    EXPECT_EQ(p.getString("tf", ""), "(1.00,2.50)");
    EXPECT_EQ(p.getString("r", ""), "1,2,3,4");
    EXPECT_EQ(p.getString("time", ""), "1:15");

    EXPECT_EQ(p.getInt("i", 0), -12);
    EXPECT_EQ(p.getFloat("f", 0), 0.5f);
    EXPECT_EQ(p.getChar("c", 'a'), 'z');
    EXPECT_TRUE(p.getBool("t", false));
    EXPECT_FALSE(p.getBool("b", true));
    EXPECT_EQ(p.getVector2i("vi", Vi(0, 0)), Vi(3, -4));
    EXPECT_EQ(p.getVector2f("vf", Vf(0, 0)), Vf(1.5f, -2.25f));
    EXPECT_EQ(p.getVector2i("ti", Vi(0, 0)), Vi(INT_MIN, 5));
    EXPECT_EQ(p.getVector2f("tf", Vf(0, 0)), Vf(1.0f, 2.5f));
    EXPECT_EQ(p.getRect("r", Ri()).bottom, 4);
    EXPECT_EQ(p.getTime("time", 0), 75.0f);
    EXPECT_EQ(p.getTime("neg", 0), -75.0f);

    for (float f : { 0.0f, -3.25f, 1234567.0f, 0.000125f, 1e-7f }) {
        p.setFloat("f", f);
        EXPECT_NEAR(p.getFloat("f", 99), f, 5e-7f) << p.getString("f", "");
    }
    p.setFloat("f", 1e30f);
    EXPECT_EQ(p.getString("f", ""), "1000000015047466219876688855040.000000") << "never cut";
    EXPECT_EQ(p.getFloat("f", 0), 1e30f);
}

TEST(Params, Getters)
{
    checkGetters();
}

TEST(Params, SettersRoundTrip)
{
    checkSetters();
}

// Restores the process locale however the test ends.
class LocaleGuard {
public:
    LocaleGuard()
        : m_saved(std::setlocale(LC_ALL, nullptr))
    {
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST(Params, SameResultsUnderACommaDecimalLocale)
{
    LocaleGuard guard;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    checkGetters();
    checkSetters();
    EXPECT_EQ(Vf(0.5f, 2).toString(), "(0.50,2.00)");
}

TEST(Params, EntriesAreCaseSensitiveAndReplaced)
{
    Params p;
    p.set("a", "1");
    p.set("a", "2");
    p.set("A", "3");
    p.set("b", "4");
    std::string walked;
    for (const auto& entry : p)
        walked += entry.first + "=" + entry.second + ";";
    EXPECT_EQ(walked, "A=3;a=2;b=4;");
    p.clear();
    EXPECT_EQ(p.begin(), p.end());
}

TEST(Params, CopyAndAssignmentCopyEntriesNotTheCount)
{
    Params x;
    x.set("x", "1");
    x.addRef();
    Params y;
    y.set("y", "2");
    y.addRef();
    y.addRef();
    y = x;
    EXPECT_EQ(y.getRefCount(), 2);
    EXPECT_EQ(y.getString("x", ""), "1");
    EXPECT_EQ(y.getString("y", "gone"), "gone");
    Params copy(x);
    EXPECT_EQ(copy.getRefCount(), 0);
    EXPECT_EQ(copy.getString("x", ""), "1");
    x.set("x", "changed");
    EXPECT_EQ(copy.getString("x", ""), "1");
}

} // namespace
