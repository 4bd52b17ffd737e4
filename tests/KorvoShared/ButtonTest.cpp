#include "KorvoShared/CheckBox.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextButton.h"
#include "KorvoShared/TextItem.h"

#include "Korvo/Image.h"
#include "Korvo/Scene.h"
#include "Korvo/UpdateContext.h"
#include "WidgetTestSupport.h"
#include "support/MemorySurface.h"
#include "support/RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vector2;
using testsupport::MemorySurface;
using Log = std::vector<std::string>;

// Logs every notification as "<what>:<action>".
class RecordingListener : public IButtonListener {
public:
    explicit RecordingListener(Log& log)
        : m_log(log)
    {
    }
    void onButtonOver(std::string action) override { m_log.push_back("over:" + action); }
    void onButtonOut(std::string action) override { m_log.push_back("out:" + action); }
    void onButtonPressed(std::string action) override { m_log.push_back("pressed:" + action); }
    void onButtonReleased(std::string action) override { m_log.push_back("released:" + action); }
    void onButtonClicked(std::string action) override
    {
        m_log.push_back("clicked:" + action);
        if (onClicked)
            onClicked();
    }

    std::function<void()> onClicked;

private:
    Log& m_log;
};

void step(engine::Component* c, float dt)
{
    engine::UpdateContext ctx;
    ctx.dt = dt;
    c->update(&ctx);
}

// A scene on a test engine with an image button of 50 x 50 at (100, 100).
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.setSoundSystem(&sound);
        sound.addSound("over");
        sound.addSound("click");
        up = new MemorySurface(50, 50);
        scene = new engine::Scene;
        button = new ImageButton;
        ASSERT_TRUE(button->setImages(up, nullptr, nullptr));
        button->setPosition(100, 100);
        button->addListener(&listener, "go");
        scene->addChild(button);
        scene->enableInput();
        frame();
    }
    void TearDown() override
    {
        button = nullptr;
        scene = nullptr;
    }

    void frame(float dt = 0.02f)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        e.m_updateSignal.emit(&ctx);
    }
    void move(int x, int y) { e.m_mouseMoveSignal.emit(Vector2<int>(x, y)); }
    void down(int x, int y) { e.m_leftDownSignal.emit(Vector2<int>(x, y)); }
    void upAt(int x, int y) { e.m_leftUpSignal.emit(Vector2<int>(x, y)); }

    testsupport::TestEngine e;
    testsupport::RecordingSoundSystem sound;
    Log log;
    RecordingListener listener { log };
    RefPtr<MemorySurface> up;
    RefPtr<engine::Scene> scene;
    RefPtr<ImageButton> button;
};

TEST_F(ButtonTest, EnterPressReleaseIsAClickWithSounds)
{
    Log second;
    RecordingListener other(second);
    button->addListener(&other, "other");
    button->setSounds("over", "click");
    ASSERT_EQ(sound.handles().size(), 2u);
    const testsupport::RecordingSoundHandle* overSound = sound.handles()[0];
    const testsupport::RecordingSoundHandle* clickSound = sound.handles()[1];
    EXPECT_EQ(overSound->name, "over");
    EXPECT_EQ(clickSound->name, "click");

    move(110, 110);
    EXPECT_EQ(overSound->plays, 1);
    EXPECT_EQ(clickSound->plays, 0);
    down(110, 110);
    EXPECT_EQ(clickSound->plays, 1);
    EXPECT_EQ(scene->getCapture(), button.get());
    upAt(112, 110);
    EXPECT_EQ(scene->getCapture(), nullptr);
    EXPECT_EQ(log, (Log { "over:go", "pressed:go", "released:go", "clicked:go" }));
    EXPECT_EQ(second, (Log { "over:other", "pressed:other", "released:other", "clicked:other" }));
    EXPECT_EQ(button->getState(), BUTTON_OVER);

    // The handles go back to the sound system with the button.
    button->setSounds("", "");
    EXPECT_EQ(sound.handles().size(), 2u);
    move(400, 400); // the scene lets go of its hover target
    scene->removeChild(button);
    button = nullptr;
    EXPECT_EQ(sound.destroyedCount(), 2);
}

TEST_F(ButtonTest, LeavingWhilePressedReleasesWithoutAClick)
{
    move(110, 110);
    down(110, 110);
    move(300, 300);
    EXPECT_EQ(button->getState(), BUTTON_PRESSED_OUTSIDE);
    upAt(300, 300);
    EXPECT_EQ(log, (Log { "over:go", "pressed:go", "released:go", "out:go" }));
    EXPECT_EQ(button->getState(), BUTTON_UP);
    EXPECT_EQ(scene->getCapture(), nullptr);

    log.clear();
    move(110, 110);
    down(110, 110);
    move(300, 300);
    move(120, 120);
    upAt(120, 120);
    EXPECT_EQ(
        log, (Log { "over:go", "pressed:go", "released:go", "pressed:go", "released:go", "clicked:go" }));
}

TEST_F(ButtonTest, APressThatStartedElsewhereIsNoClick)
{
    down(10, 10);
    move(110, 110);
    upAt(110, 110);
    EXPECT_EQ(log, Log { "over:go" });
    EXPECT_EQ(button->getState(), BUTTON_OVER);
}

TEST_F(ButtonTest, HoverAndPressBrightenASingleImage)
{
    Selector* images = button->getImages();
    ASSERT_EQ(images->getCount(), 3);
    for (engine::Component* child : images->getChildren())
        EXPECT_EQ(static_cast<engine::Image*>(child)->getSurface(), up.get());
    auto tint = [&](int i) { return images->getChildren()[static_cast<size_t>(i)]; };
    EXPECT_EQ(tint(0)->getColorMode(), engine::COLORMODE_NONE);
    EXPECT_EQ(tint(1)->getColorMode(), engine::COLORMODE_TINT);
    EXPECT_FLOAT_EQ(tint(1)->getColor().red, 0.3f);
    EXPECT_FLOAT_EQ(tint(2)->getColor().blue, 0.4f);

    EXPECT_EQ(images->getSelectedIndex(), 0);
    move(110, 110);
    EXPECT_EQ(images->getSelectedIndex(), 1);
    down(110, 110);
    EXPECT_EQ(images->getSelectedIndex(), 2);
    move(300, 300);
    EXPECT_EQ(images->getSelectedIndex(), 0);

    // With an over image and no active one, pressing shows the over image.
    RefPtr<MemorySurface> over = new MemorySurface(50, 50);
    button->setPivot(engine::Surface::PIVOT_CENTER);
    ASSERT_TRUE(button->setImages(up, over, nullptr));
    ASSERT_EQ(images->getCount(), 3);
    EXPECT_EQ(static_cast<engine::Image*>(images->getChildren()[2])->getSurface(), over.get());
    EXPECT_EQ(images->getChildren()[2]->getColorMode(), engine::COLORMODE_NONE);
    EXPECT_EQ(up->getPivot(), Vector2<int>(25, 25));
    EXPECT_FALSE(button->setImages(nullptr, over, over));
    EXPECT_EQ(button->getClassName(), "ImageButton");
}

TEST_F(ButtonTest, ScaleGrowsAndShrinksBetweenUpAndOverTimesBase)
{
    button->setBaseScale(Vector2<float>(2, 2));
    button->setUpScale(Vector2<float>(1, 1));
    button->setOverScale(Vector2<float>(1.2f, 1.2f));
    button->setScaleTime(0.5f);
    move(110, 110);
    step(button, 0.25f);
    EXPECT_FLOAT_EQ(button->getScale().x, 2.2f);
    EXPECT_FLOAT_EQ(button->getScale().y, 2.2f);
    move(400, 400);
    step(button, 0.125f);
    EXPECT_FLOAT_EQ(button->getScale().x, 2.1f);
    step(button, 0.125f);
    EXPECT_FLOAT_EQ(button->getScale().x, 2.0f);
    step(button, 1.0f);
    EXPECT_FLOAT_EQ(button->getScale().x, 2.0f);

    // Entering again grows all the way to the over scale and stays there.
    move(110, 110);
    step(button, 0.5f);
    step(button, 0.5f);
    EXPECT_FLOAT_EQ(button->getScale().x, 2.4f);
    // Drawn at another size than its own, it asks to be filtered.
    EXPECT_NE(button->getSmoothing(), 0);

    // Equal scales: the update never touches the scale.
    RefPtr<ImageButton> plain = new ImageButton;
    plain->setScale(3.0f);
    plain->onMouseEnter(engine::MouseEvent());
    step(plain, 0.25f);
    EXPECT_EQ(plain->getScale(), Vector2<float>(3, 3));
    EXPECT_EQ(plain->getSmoothing(), 0);
}

TEST_F(ButtonTest, FlashCyclesAndRestartsFadingOutWhenTheMouseLeaves)
{
    button->setFlashTime(0.5f);
    EXPECT_TRUE(button->isFlashing());
    const float expected[] = { 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f };
    for (float alpha : expected) {
        step(button, 0.125f);
        EXPECT_FLOAT_EQ(button->getAlpha(), alpha);
    }
    move(110, 110);
    step(button, 0.125f);
    EXPECT_FLOAT_EQ(button->getAlpha(), 0.5f);
    move(400, 400);
    step(button, 0.125f);
    EXPECT_FLOAT_EQ(button->getAlpha(), 0.75f);

    button->stopFlash();
    EXPECT_FALSE(button->isFlashing());
    EXPECT_EQ(button->getAlpha(), 1.0f);
    step(button, 0.125f);
    EXPECT_EQ(button->getAlpha(), 1.0f);
    // Leaving starts it again.
    move(110, 110);
    move(400, 400);
    EXPECT_TRUE(button->isFlashing());
    button->setFlashTime(0.0f);
    EXPECT_FALSE(button->isFlashing());
}

TEST_F(ButtonTest, DisablingInputShowsTheUpLookWithoutNotifying)
{
    move(110, 110);
    down(110, 110);
    log.clear();
    button->disableInput();
    EXPECT_EQ(button->getState(), BUTTON_UP);
    EXPECT_EQ(button->getImages()->getSelectedIndex(), 0);
    EXPECT_TRUE(log.empty());
    // The press ends with the input: the scene holds the button neither as
    // capture nor as hover target.
    EXPECT_EQ(scene->getCapture(), nullptr);
    EXPECT_EQ(scene->getHoverTarget(), nullptr);
    upAt(110, 110);
    EXPECT_TRUE(log.empty());
    move(300, 300);
    move(110, 110);
    EXPECT_TRUE(log.empty()); // the scene no longer routes the mouse to it
    button->enableInput();
    move(111, 110);
    EXPECT_EQ(log, Log { "over:go" });
}

TEST_F(ButtonTest, CheckBoxTogglesBeforeItNotifies)
{
    RefPtr<MemorySurface> off = new MemorySurface(20, 20);
    RefPtr<MemorySurface> on = new MemorySurface(20, 20);
    RefPtr<CheckBox> box = new CheckBox;
    EXPECT_FALSE(box->setImages(nullptr, nullptr, on, nullptr));
    ASSERT_TRUE(box->setImages(off, nullptr, on, nullptr));
    EXPECT_EQ(box->getClassName(), "Checkbox");
    box->setPosition(10, 10);
    scene->addChild(box);
    frame();

    Log boxLog;
    RecordingListener boxListener(boxLog);
    std::vector<bool> seen;
    boxListener.onClicked = [&] { seen.push_back(box->isChecked()); };
    box->addListener(&boxListener, "tick");

    auto shown = [&] {
        auto* images = static_cast<Selector*>(box->getChildren()[0]);
        return static_cast<engine::Image*>(images->getSelectedChild())->getSurface();
    };
    auto selected = [&] { return static_cast<Selector*>(box->getChildren()[0])->getSelectedIndex(); };
    EXPECT_EQ(shown(), off.get());
    move(15, 15);
    EXPECT_EQ(selected(), 1);
    down(15, 15);
    upAt(15, 15);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(shown(), on.get());
    down(15, 15);
    upAt(15, 15);
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
    move(300, 300);
    EXPECT_EQ(selected(), 0);

    boxLog.clear();
    box->setChecked(true);
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(boxLog.empty());
}

TEST_F(ButtonTest, TextButtonChangesFontAndAddColourWithTheState)
{
    widgettest::addFont(e, "up", 10, 20);
    widgettest::addFont(e, "over", 12, 20);
    RefPtr<TextButton> tb = new TextButton;
    tb->setString("ignored before the fonts");
    EXPECT_EQ(tb->getString(), "");
    EXPECT_FALSE(tb->setFonts(widgettest::fontName("up"), "", ""));
    EXPECT_EQ(tb->getTextItem(), nullptr);
    ASSERT_TRUE(tb->setFonts(widgettest::fontName("up"), widgettest::fontName("over"), ""));
    tb->setString("Play");
    tb->setStyle(TEXT_SHADOW);
    tb->setStyle(TEXT_UNDERLINE);
    EXPECT_EQ(tb->getTextItem()->getStyle(), TEXT_SHADOW | TEXT_UNDERLINE);
    EXPECT_EQ(tb->getString(), "Play");
    tb->setAddColors(
        engine::Color(0.1f, 0.1f, 0.1f), engine::Color(0.2f, 0.2f, 0.2f), engine::Color(0.3f, 0.3f, 0.3f));
    tb->setPosition(300, 10);
    scene->addChild(tb);
    frame();

    engine::Font* upFont = e.getFont(widgettest::fontName("up").c_str());
    engine::Font* overFont = e.getFont(widgettest::fontName("over").c_str());
    TextItem* text = tb->getTextItem();
    EXPECT_EQ(text->getFont(), upFont);
    EXPECT_EQ(text->getColorMode(), engine::COLORMODE_TINT);
    move(305, 15);
    EXPECT_EQ(text->getFont(), overFont);
    EXPECT_FLOAT_EQ(text->getColor().red, 0.2f);
    down(305, 15);
    EXPECT_EQ(text->getFont(), overFont); // no active font: the over font stays
    EXPECT_FLOAT_EQ(text->getColor().red, 0.3f);
    move(500, 400);
    EXPECT_EQ(text->getFont(), upFont);
    EXPECT_FLOAT_EQ(text->getColor().red, 0.1f);
    upAt(500, 400);
    EXPECT_EQ(tb->getClassName(), "TextButton");
}

} // namespace
