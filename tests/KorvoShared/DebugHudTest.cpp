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
    float getAverageWorkTime() override { return workTime; }

    float frameRate = 0.0f;
    int64_t blitRate = 0;
    float workTime = 0.0f;
};

TEST(DebugHudTest, ShowsTheRatesAndFrameTimeOnEveryUpdateEvenWhileHidden)
{
    RateEngine e;
    widgettest::addFont(e, "f", 8, 16);
    RefPtr<DebugHud> hud = new DebugHud(widgettest::fontName("f"));
    EXPECT_EQ(hud->getClassName(), "ScreenLayout");
    EXPECT_FALSE(hud->isMouseEnabled());
    ASSERT_EQ(hud->getChildren().size(), 3u);
    EXPECT_EQ(hud->getFpsText()->getPosition(), engine::Vector2<float>(10, 10));
    EXPECT_EQ(hud->getPpsText()->getPosition(), engine::Vector2<float>(10, 30));
    EXPECT_EQ(hud->getFrameTimeText()->getPosition(), engine::Vector2<float>(10, 50));
    EXPECT_EQ(hud->getFrameTimeText()->getXAlign(), ALIGN_LEFT);
    EXPECT_EQ(hud->getFpsText()->getFont(), e.getFont(widgettest::fontName("f").c_str()));
    EXPECT_EQ(hud->getPpsText()->getXAlign(), ALIGN_LEFT);

    struct Case {
        float fps;
        int64_t pps;
        float work; // seconds
        const char* fpsLine;
        const char* ppsLine;
        const char* frameLine;
    };
    const Case cases[] = {
        { 29.97f, 1234567, 0.00125f, "FPS: 29.97", "PPS: 000001234567", "Frame: 1.25 ms" },
        { 0.0f, 0, 0.0f, "FPS: 0.00", "PPS: 000000000000", "Frame: 0.00 ms" },
        // Beyond 32 bits and beyond the twelve digits.
        { 60.0f, INT64_C(9876543210123), 0.04f, "FPS: 60.00", "PPS: 9876543210123", "Frame: 40.00 ms" },
    };
    hud->setVisible(false);
    engine::UpdateContext context;
    context.dt = 0.03f;
    for (const Case& c : cases) {
        e.frameRate = c.fps;
        e.blitRate = c.pps;
        e.workTime = c.work;
        hud->update(&context);
        EXPECT_EQ(hud->getFpsText()->getString(), c.fpsLine);
        EXPECT_EQ(hud->getPpsText()->getString(), c.ppsLine);
        EXPECT_EQ(hud->getFrameTimeText()->getString(), c.frameLine);
    }
}

} // namespace
