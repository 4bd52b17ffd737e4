#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/CheckBox.h"

#include "ScreenTestSupport.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Actions = std::vector<std::string>;
using screentest::RecordingListener;
using testsupport::TestComponent;

const int kEnter = 13;
const int kEscape = 27;

class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.setUsePlainFiles(true);
        layout = new ScreenLayout;
        layout->setListener(&listener);
    }

    // The key as the platform delivers it.
    void press(int code) { e.m_keyDownSignal.emit(code); }

    testsupport::TestEngine e;
    RecordingListener listener;
    RefPtr<ScreenLayout> layout;
};

TEST_F(ScreenLayoutTest, EnterAndEscapeFallThroughToTheKeyMapWithoutTheirActions)
{
    layout->addKeyAction(kEscape, "fromMapEscape");
    layout->addKeyAction(kEnter, "fromMapEnter");
    layout->addKeyAction('P', "pause");

    layout->onKey(kEnter);
    layout->onKey(kEscape);
    layout->setDefaultAction("newGame");
    layout->onKey(kEnter);
    layout->onKey(kEscape);
    layout->setCancelAction("back");
    layout->onKey(kEscape);
    layout->onKey('P');
    layout->onKey('Q'); // unmapped
    EXPECT_EQ(listener.actions,
        (Actions { "fromMapEnter", "fromMapEscape", "newGame", "fromMapEscape", "back", "pause" }));
}

TEST_F(ScreenLayoutTest, EveryRoadEndsAtTheListenerAndWithoutOneNothingHappens)
{
    layout->setDefaultAction("ok");
    layout->onButtonClicked("click");
    layout->onRadioSelection("box2");
    layout->onKey(kEnter);
    // The other button hooks send nothing.
    layout->onButtonOver("x");
    layout->onButtonOut("x");
    layout->onButtonPressed("x");
    layout->onButtonReleased("x");
    EXPECT_EQ(listener.actions, (Actions { "click", "box2", "ok" }));

    layout->setListener(nullptr);
    layout->onButtonClicked("click");
    layout->onRadioSelection("box2");
    layout->onKey(kEnter);
    EXPECT_EQ(listener.actions.size(), 3u);
}

TEST_F(ScreenLayoutTest, ADuplicateKeyActionKeepsTheFirst)
{
    EXPECT_TRUE(layout->addKeyAction(65, "A"));
    EXPECT_FALSE(layout->addKeyAction(65, "B"));
    layout->onKey(65);
    EXPECT_EQ(listener.actions, Actions { "A" });

    layout->clearKeyActions();
    layout->onKey(65);
    EXPECT_EQ(listener.actions.size(), 1u);
    EXPECT_TRUE(layout->addKeyAction(65, "B"));
}

TEST_F(ScreenLayoutTest, ANameRegisteredAgainFindsTheNewComponentAndKeepsBothInTheTree)
{
    RefPtr<TestComponent> first = new TestComponent("first");
    RefPtr<TestComponent> second = new TestComponent("second");
    layout->addChild(first);
    layout->addChild(second);
    layout->addItem(first, "item");
    layout->addItem(second, "item");
    EXPECT_EQ(layout->findItem("item"), second.get());
    EXPECT_EQ(layout->findItem("Item"), nullptr);
    EXPECT_EQ(layout->getChildren().size(), 2u);
}

TEST_F(ScreenLayoutTest, KeysAndMouseReachTheLayoutOnlyWhileInputIsEnabled)
{
    layout->addKeyAction('K', "key");
    press('K');
    EXPECT_TRUE(listener.actions.empty());

    layout->enableInput();
    // Enabling again must not deliver every key twice.
    layout->enableInput();
    EXPECT_EQ(layout->getMask() & engine::COMPONENT_MASK_MOUSE, 0u);
    press('K');
    EXPECT_EQ(listener.actions, Actions { "key" });

    layout->disableInput();
    EXPECT_NE(layout->getMask() & engine::COMPONENT_MASK_MOUSE, 0u);
    press('K');
    layout->disableInput();
    layout->enableInput();
    press('K');
    EXPECT_EQ(listener.actions, (Actions { "key", "key" }));
}

TEST_F(ScreenLayoutTest, DestroyingAnEnabledLayoutDisconnectsItsKeys)
{
    layout->addKeyAction('K', "key");
    layout->enableInput();
    layout = nullptr;
    press('K');
    EXPECT_TRUE(listener.actions.empty());
}

TEST_F(ScreenLayoutTest, AButtonThatOutlivesItsLayoutNoLongerCallsIt)
{
    // The scene can hold a captured button after its layout is gone.
    RefPtr<CheckBox> kept = new CheckBox;
    layout->addChild(kept);
    layout->addButton(kept, "box", "go");
    kept->notifyClicked();
    EXPECT_EQ(listener.actions, Actions { "go" });

    layout = nullptr;
    kept->notifyReleased();
    kept->notifyClicked();
    EXPECT_EQ(listener.actions, Actions { "go" });
}

TEST_F(ScreenLayoutTest, TheMisspeltHelpPathIsMendedInAnyCase)
{
    e.addFile("res/screenLayouts/helpScreens/overMapScr.xml", "<screen defaultAction='help'/>");
    EXPECT_TRUE(layout->load("RES/SCREENLAYOTUS/HELPSCREENS/OVERMAPSCR.XML"));
    EXPECT_EQ(layout->getName(), "res/screenLayouts/helpScreens/overMapScr.xml");
    EXPECT_EQ(layout->getDefaultAction(), "help");

    // Only that one path is changed.
    RefPtr<ScreenLayout> other = new ScreenLayout;
    EXPECT_FALSE(other->load("res/screenLayotus/helpScreens/other.xml"));
    EXPECT_EQ(other->getName(), "res/screenLayotus/helpScreens/other.xml");
}

TEST_F(ScreenLayoutTest, AFailedLoadAnswersFalseKeepsTheLayoutButClearsItsKeys)
{
    RefPtr<TestComponent> kept = new TestComponent("kept");
    layout->addChild(kept);
    layout->addItem(kept, "kept");
    layout->setDefaultAction("ok");
    layout->addKeyAction('K', "key");

    e.addFile("broken.xml", "<screen defaultAction='x'");
    EXPECT_FALSE(layout->load("missing.xml"));
    EXPECT_EQ(layout->getName(), "missing.xml");
    EXPECT_TRUE(layout->getKeyActions().empty());
    EXPECT_EQ(layout->findItem("kept"), kept.get());
    EXPECT_EQ(layout->getDefaultAction(), "ok");

    layout->addKeyAction('K', "key");
    EXPECT_FALSE(layout->load("broken.xml"));
    EXPECT_TRUE(layout->getKeyActions().empty());
    EXPECT_EQ(layout->getChildren().size(), 1u);
}

TEST_F(ScreenLayoutTest, ASecondLoadKeepsTheItemsOfBothAndTheKeysOfTheSecond)
{
    e.addImage("img/a.png", 4, 4);
    e.addFile("one.xml",
        "<screen defaultAction='one'><image file='img/a.png' name='first'/>"
        "<keyAction key='a' action='fromOne'/></screen>");
    e.addFile("two.xml",
        "<layout><image file='img/a.png' name='second'/>"
        "<keyAction key='b' action='fromTwo'/></layout>");
    ASSERT_TRUE(layout->load("one.xml"));
    ASSERT_TRUE(layout->load("two.xml"));
    EXPECT_NE(layout->findItem("first"), nullptr);
    EXPECT_NE(layout->findItem("second"), nullptr);
    EXPECT_EQ(layout->getChildren().size(), 2u);
    EXPECT_EQ(layout->getKeyActions(), (std::map<int32_t, std::string> { { 'B', "fromTwo" } }));
    // No "screen" element in the second file: the actions of the first stay.
    EXPECT_EQ(layout->getDefaultAction(), "one");
    EXPECT_EQ(layout->getName(), "two.xml");
}

} // namespace
