#include "KorvoShared/DebugHud.h"

#include "Korvo/UpdateContext.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An engine whose frame and blit rates a test sets.
class RateEngine : public testsupport::TestEngine {
public:
    float getFrameRate() override { return frameRate; }
    int64_t getBlitRate() override { return blitRate; }

    float frameRate = 0.0f;
    int64_t blitRate = 0;
};

TEST(DebugHudTest, ShowsBothRatesOnEveryUpdateEvenWhileHidden)
{
    RateEngine e;
    widgettest::addFont(e, "f", 8, 16);
    RefPtr<DebugHud> hud = new DebugHud(widgettest::fontName("f"));
    EXPECT_EQ(hud->getClassName(), "ScreenLayout");
    EXPECT_FALSE(hud->isMouseEnabled());
    ASSERT_EQ(hud->getChildren().size(), 2u);
    EXPECT_EQ(hud->getFpsText()->getPosition(), engine::Vector2<float>(10, 10));
    EXPECT_EQ(hud->getPpsText()->getPosition(), engine::Vector2<float>(10, 30));
    EXPECT_EQ(hud->getFpsText()->getFont(), e.getFont(widgettest::fontName("f").c_str()));
    EXPECT_EQ(hud->getPpsText()->getXAlign(), ALIGN_LEFT);

    struct Case {
        float fps;
        int64_t pps;
        const char* fpsLine;
        const char* ppsLine;
    };
    const Case cases[] = {
        { 29.97f, 1234567, "FPS: 29.97", "PPS: 000001234567" },
        { 0.0f, 0, "FPS: 0.00", "PPS: 000000000000" },
        // Beyond 32 bits and beyond the twelve digits.
        { 60.0f, INT64_C(9876543210123), "FPS: 60.00", "PPS: 9876543210123" },
    };
    hud->setVisible(false);
    engine::UpdateContext context;
    context.dt = 0.03f;
    for (const Case& c : cases) {
        e.frameRate = c.fps;
        e.blitRate = c.pps;
        hud->update(&context);
        EXPECT_EQ(hud->getFpsText()->getString(), c.fpsLine);
        EXPECT_EQ(hud->getPpsText()->getString(), c.ppsLine);
    }
}

} // namespace
