#include "KorvoShared/ScreenDocHandler.h"

#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/ListBox.h"
#include "Korvo/Table.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/FadeContainer.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/ParticleStream.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextButton.h"
#include "KorvoShared/TextItem.h"
#include "ScreenTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/MemorySurface.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Actions = std::vector<std::string>;
using screentest::RecordingListener;

std::array<float, 4> rgba(const engine::Color& c)
{
    return { c.red, c.green, c.blue, c.alpha };
}

std::array<float, 4> rgba(float r, float g, float b, float a)
{
    return { r, g, b, a };
}

std::array<float, 4> edges(const engine::Rect<float>& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

// Layout files served from memory, over a font "f" and two images.
class ScreenXmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgettest::addFont(e, "f", 10, 20);
        e.addImage("img/a.png", 20, 10);
        e.addImage("img/b.png", 8, 8);
        layout = new ScreenLayout;
        layout->setListener(&listener);
    }

    bool load(const std::string& xml, const std::string& path = "res/screenLayouts/test.xml")
    {
        e.addFile(path, xml);
        return layout->load(path);
    }

    template <class T> T* item(const std::string& name)
    {
        engine::Component* c = layout->findItem(name);
        EXPECT_NE(c, nullptr) << name;
        T* t = dynamic_cast<T*>(c);
        EXPECT_TRUE(!c || t) << name << " is a " << c->getClassName();
        return t;
    }

    const engine::Container::ChildList& children() const { return layout->getChildren(); }

    testsupport::TestEngine e;
    RecordingListener listener;
    RefPtr<ScreenLayout> layout;
};

TEST_F(ScreenXmlTest, ScreenSetsBothActionsAndAnOmittedOneIsCleared)
{
    ASSERT_TRUE(load("<screen defaultAction='newGame'/>"));
    layout->onKey(13);
    layout->onKey(27);
    EXPECT_EQ(listener.actions, Actions { "newGame" });
    EXPECT_TRUE(children().empty());

    ASSERT_TRUE(load("<screen cancelAction='back'/>", "second.xml"));
    EXPECT_EQ(layout->getDefaultAction(), "");
    EXPECT_EQ(layout->getCancelAction(), "back");
}

TEST_F(ScreenXmlTest, KeyActionsMapCharactersAndNumbersAndWarnOnDuplicates)
{
    ASSERT_TRUE(load("<screen>"
                     "<keyAction key='p' action='pause'/>"
                     "<keyAction key='P' action='other'/>"
                     "<keyAction type='code' key='13' action='enter'/>"
                     "<keyAction type='code' key='0' action='zero'/>"
                     "<keyAction type='code' key='-5' action='negative'/>"
                     "<keyAction key='x'/>"
                     "<keyAction action='noKey'/>"
                     "</screen>"));
    EXPECT_EQ(layout->getKeyActions(), (std::map<int32_t, std::string> { { 13, "enter" }, { 80, "pause" } }));
    EXPECT_EQ(e.debug(), "Warning: duplicate action for key code: 80\n");
    layout->onKey(13);
    layout->onKey('P');
    EXPECT_EQ(listener.actions, (Actions { "enter", "pause" }));
}

TEST_F(ScreenXmlTest, ImagesTakeTheirDefaultsAndConfigureTheSharedSurface)
{
    ASSERT_TRUE(load("<screen>"
                     "<image/>"
                     "<image file='img/a.png'/>"
                     "<image file='img/a.png' x='5' y='6' opacity='0.5' scaleX='2' scaleY='3' name='big'"
                     " alphaType='alphaTest' alphaThresh='300.7' pivot='center' smoothType='smoothAll'/>"
                     "<image file='img/b.png' alphaType='alphaBlend' pivot='upperLeft'/>"
                     "</screen>"));
    ASSERT_EQ(children().size(), 3u);
    auto* plain = dynamic_cast<engine::Image*>(children()[0]);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getName(), "_Image_");
    EXPECT_EQ(plain->getPosition(), engine::Vector2<float>(0, 0));
    EXPECT_EQ(plain->getScale(), engine::Vector2<float>(1, 1));
    EXPECT_EQ(plain->getAlpha(), 1.0f);
    EXPECT_EQ(plain->getSmoothing(), 0);

    auto* big = item<engine::Image>("big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getPosition(), engine::Vector2<float>(5, 6));
    EXPECT_EQ(big->getScale(), engine::Vector2<float>(2, 3));
    EXPECT_EQ(big->getAlpha(), 0.5f);
    EXPECT_EQ(big->getSmoothing(), 1);
    // One surface per name: the modes hold for the first image too.
    auto* a = static_cast<testsupport::MemorySurface*>(big->getSurface());
    EXPECT_EQ(plain->getSurface(), a);
    EXPECT_EQ(a->getAlphaMode(), 1);
    EXPECT_EQ(a->getAlphaThreshold(), 300 & 0xff);
    EXPECT_EQ(a->getPivot(), engine::Vector2<int>(10, 5));

    // The second unnamed image replaced the first under "_Image_"; both draw.
    auto* b = static_cast<testsupport::MemorySurface*>(item<engine::Image>("_Image_")->getSurface());
    EXPECT_EQ(b, e.findImage("img/b.png"));
    EXPECT_EQ(b->getAlphaMode(), 2);
    // "upperLeft" is not the pivot's word: the pivot is left alone.
    EXPECT_EQ(b->getPivot(), engine::Vector2<int>(0, 0));
}

TEST_F(ScreenXmlTest, TextsTakeFontColourAlignmentStyleAndShadow)
{
    ASSERT_TRUE(load(
        "<screen>"
        "<text string='no font'/>"
        "<text font='fonts/f.xml' name='' string=''/>"
        "<text font='fonts/f.xml' name='empty'/>"
        "<text font='fonts/f.xml' string='plain'/>"
        "<text font='fonts/f.xml' name='red' string='Hi' x='3' y='4' opacity='0.25' color='1,0,0'"
        " xAlign='center' yAlign='bottom' style='shadow+underline' shadowOffset='2' shadowOpacity='0.5'/>"
        "<text font='fonts/f.xml' name='white' string='W' color='1, 1, 1, 0.5' xAlign='right'"
        " yAlign='middle' style='strikethrough'/>"
        "</screen>"));
    ASSERT_EQ(children().size(), 4u);

    auto* empty = item<TextItem>("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getString(), "");

    auto* plain = item<TextItem>("_Text_");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getString(), "plain");
    EXPECT_EQ(plain->getFont(), e.getFont("fonts/f.xml"));
    EXPECT_EQ(plain->getColorMode(), 0);
    EXPECT_EQ(plain->getXAlign(), ALIGN_LEFT);
    EXPECT_EQ(plain->getYAlign(), ALIGN_TOP);
    EXPECT_EQ(plain->getStyle(), 0);

    auto* red = item<TextItem>("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getName(), "red");
    EXPECT_EQ(red->getColorMode(), engine::COLORMODE_ADD);
    EXPECT_EQ(rgba(red->getColor()), rgba(1, 0, 0, 1));
    EXPECT_EQ(red->getPosition(), engine::Vector2<float>(3, 4));
    EXPECT_EQ(red->getAlpha(), 0.25f);
    EXPECT_EQ(red->getXAlign(), ALIGN_CENTER);
    EXPECT_EQ(red->getYAlign(), ALIGN_BOTTOM);
    EXPECT_EQ(red->getStyle(), TEXT_SHADOW | TEXT_UNDERLINE);

    // Shadow offset (2, 1): the second number keeps its default. The shadow
    // is drawn under the text, so it comes first.
    widgettest::TextLogContext dc;
    red->setStyle(TEXT_SHADOW);
    red->setPosition(0, 0);
    red->setXAlign(ALIGN_LEFT);
    red->setYAlign(ALIGN_TOP);
    red->draw(&dc);
    ASSERT_EQ(dc.texts.size(), 2u);
    EXPECT_EQ(dc.texts[0].at - dc.texts[1].at, engine::Vector2<float>(2, 1));

    auto* white = item<TextItem>("white");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getColorMode(), 0);
    EXPECT_EQ(white->getXAlign(), ALIGN_RIGHT);
    EXPECT_EQ(white->getYAlign(), ALIGN_MIDDLE);
    EXPECT_EQ(white->getStyle(), TEXT_STRIKETHROUGH);
}

TEST_F(ScreenXmlTest, ImageButtonsNeedAnUpImageAndSendTheirActionWhenClicked)
{
    ASSERT_TRUE(
        load("<screen>"
             "<imageButton/>"
             "<imageButton upImg='img/a.png'/>"
             "<imageButton name='go' upImg='img/a.png' overImg='img/b.png' x='7' y='8' opacity='0.5'"
             " scaleX='2' scaleY='3' action='newGame' upScale='0.5' overScale='1.5, 1.25' scaleTime='0.2'"
             " pivot='center'/>"
             "</screen>"));
    ASSERT_EQ(children().size(), 2u);
    auto* plain = item<ImageButton>("_ImgButton_");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getName(), "_ImgButton_");
    EXPECT_EQ(plain->getScale(), engine::Vector2<float>(1, 1));
    plain->notifyClicked();
    EXPECT_EQ(listener.actions, Actions { "defaultAction" });

    auto* go = item<ImageButton>("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getPosition(), engine::Vector2<float>(7, 8));
    EXPECT_EQ(go->getAlpha(), 0.5f);
    // The base scale is set last, as the component's scale.
    EXPECT_EQ(go->getScale(), engine::Vector2<float>(2, 3));
    // The pivot applies to the button's images, on the shared surfaces.
    EXPECT_EQ(e.findImage("img/b.png")->getPivot(), engine::Vector2<int>(4, 4));
    go->notifyClicked();
    EXPECT_EQ(listener.actions, (Actions { "defaultAction", "newGame" }));
}

TEST_F(ScreenXmlTest, CheckBoxesNeedBothImagesAndStartAsTold)
{
    ASSERT_TRUE(load("<screen>"
                     "<checkBox uncheckedImg='img/a.png'/>"
                     "<checkBox checkedImg='img/a.png'/>"
                     "<checkBox name='sound' uncheckedImg='img/a.png' checkedImg='img/b.png' startOn='true'"
                     " action='toggleSound' x='1' y='2' scaleX='2'/>"
                     "<checkBox name='music' uncheckedImg='img/a.png' checkedImg='img/b.png' startOn='yes'/>"
                     "</screen>"));
    ASSERT_EQ(children().size(), 2u);
    auto* sound = item<CheckBox>("sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isChecked());
    EXPECT_EQ(sound->getPosition(), engine::Vector2<float>(1, 2));
    EXPECT_EQ(sound->getScale(), engine::Vector2<float>(2, 1));
    // "yes" is no bool: the default stays.
    EXPECT_FALSE(item<CheckBox>("music")->isChecked());

    sound->notifyClicked();
    EXPECT_FALSE(sound->isChecked());
    item<CheckBox>("music")->notifyClicked();
    EXPECT_EQ(listener.actions, (Actions { "toggleSound", "defaultAction" }));
}

TEST_F(ScreenXmlTest, ARadioGroupSelectsItsInitialBoxAsAnActionAndSendsNamesNotActions)
{
    ASSERT_TRUE(load(
        "<screen>"
        "<radioGroup name='speed' x='10' y='20' width='100' height='40' initialSelect='fast'>"
        "  <checkBox name='slow' action='ignored' uncheckedImg='img/a.png' checkedImg='img/b.png'/>"
        "  <checkBox name='fast' action='ignored' uncheckedImg='img/a.png' checkedImg='img/b.png' y='20'/>"
        "  <radioGroup name='nested'/>"
        "</radioGroup>"
        "<checkBox name='after' uncheckedImg='img/a.png' checkedImg='img/b.png'/>"
        "</screen>"));
    // The initial selection reached the listener once while the file loaded.
    EXPECT_EQ(listener.actions, Actions { "fast" });
    auto* group = item<RadioGroup>("speed");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "speed");
    EXPECT_EQ(group->getPosition(), engine::Vector2<float>(10, 20));
    EXPECT_EQ(layout->findItem("nested"), nullptr);
    auto* slow = item<CheckBox>("slow");
    auto* fast = item<CheckBox>("fast");
    ASSERT_TRUE(slow && fast);
    EXPECT_EQ(slow->getParent(), group);
    EXPECT_TRUE(fast->isChecked());
    EXPECT_FALSE(slow->isChecked());
    EXPECT_EQ(item<CheckBox>("after")->getParent(), layout.get());

    slow->notifyClicked();
    EXPECT_EQ(listener.actions, (Actions { "fast", "slow" }));
    EXPECT_TRUE(slow->isChecked());
    EXPECT_FALSE(fast->isChecked());
    EXPECT_EQ(group->getSelection(), "slow");
}

TEST_F(ScreenXmlTest, ARadioGroupWithoutAMatchingInitialBoxSendsNothing)
{
    ASSERT_TRUE(load("<screen><radioGroup name='g'>"
                     "<checkBox name='one' uncheckedImg='img/a.png' checkedImg='img/b.png'/>"
                     "<checkBox name='two' uncheckedImg='img/a.png' checkedImg='img/b.png'/>"
                     "</radioGroup></screen>"));
    EXPECT_TRUE(listener.actions.empty());
    EXPECT_TRUE(item<CheckBox>("one")->isChecked());
}

TEST_F(ScreenXmlTest, TextButtonsNeedBothFontsAndSendTheirAction)
{
    widgettest::addFont(e, "over", 12, 20);
    ASSERT_TRUE(load("<screen>"
                     "<textButton string='no fonts'/>"
                     "<textButton font='fonts/f.xml' string='no over font'/>"
                     "<textButton font='fonts/f.xml' overFont='fonts/over.xml' string='Play' x='30' y='40'"
                     " xAlign='center' yAlign='middle' action='play'/>"
                     "</screen>"));
    ASSERT_EQ(children().size(), 1u);
    auto* play = item<TextButton>("_Text_");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getString(), "Play");
    EXPECT_EQ(play->getPosition(), engine::Vector2<float>(30, 40));
    EXPECT_EQ(play->getTextItem()->getFont(), e.getFont("fonts/f.xml"));
    EXPECT_EQ(play->getTextItem()->getXAlign(), ALIGN_CENTER);
    EXPECT_EQ(play->getTextItem()->getYAlign(), ALIGN_MIDDLE);
    play->notifyClicked();
    EXPECT_EQ(listener.actions, Actions { "play" });
}

TEST_F(ScreenXmlTest, ParticleSystemsStartWarmedUpAndAreNotRegistered)
{
    e.addImage("fx/spark0.png", 4, 4);
    e.addFile("fx/spark0.png", "img");
    e.addFile("fx/puff.xml",
        "<particleSystem><particleStream emitRate='10'>"
        "<particleLife lifeTime='5'/><resource path='fx/spark'/>"
        "</particleStream></particleSystem>");
    ASSERT_TRUE(load("<screen>"
                     "<particleSystem/>"
                     "<particleSystem file='fx/puff.xml' x='50' y='60' warmup='2'/>"
                     "<particleSystem file='fx/puff.xml' name='cold'/>"
                     "</screen>"));
    ASSERT_EQ(children().size(), 2u);
    auto* warm = dynamic_cast<ParticleSystem*>(children()[0]);
    auto* cold = dynamic_cast<ParticleSystem*>(children()[1]);
    ASSERT_TRUE(warm && cold);
    EXPECT_EQ(warm->getName(), "ParticleSystem");
    EXPECT_EQ(cold->getName(), "cold");
    EXPECT_EQ(warm->getPosition(), engine::Vector2<float>(50, 60));
    EXPECT_TRUE(warm->isRunning());
    ASSERT_EQ(warm->getStreamCount(), 1u);
    EXPECT_GT(warm->getStream(0)->getLiveCount(), 10);
    EXPECT_EQ(cold->getStream(0)->getLiveCount(), 0);
    EXPECT_EQ(layout->findItem("ParticleSystem"), nullptr);
    EXPECT_EQ(layout->findItem("cold"), nullptr);
}

TEST_F(ScreenXmlTest, EditBoxesAreRegisteredButNeitherNamedNorWired)
{
    ASSERT_TRUE(load("<screen>"
                     "<editBox name='player' font='fonts/f.xml' bgImg='img/a.png' cursorImg='img/b.png'"
                     " action='nameEntered' x='5' y='6' opacity='0.5' textOffset='3, 4' strLen='4'/>"
                     "<editBox font='fonts/f.xml' bgImg='img/a.png' cursorImg='img/b.png'/>"
                     "</screen>"));
    auto* box = item<EditBox>("player");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "");
    EXPECT_EQ(box->getAction(), "nameEntered");
    EXPECT_EQ(box->getPosition(), engine::Vector2<float>(5, 6));
    EXPECT_EQ(box->getAlpha(), 0.5f);
    EXPECT_EQ(box->getTextItem()->getPosition(), engine::Vector2<float>(3, 4));
    box->setText("Rumpelstiltskin");
    EXPECT_EQ(box->getText(), "Rump");
    EXPECT_NE(layout->findItem("_EditBox_"), nullptr);
    EXPECT_EQ(children().size(), 2u);
    EXPECT_TRUE(listener.actions.empty());
}

TEST_F(ScreenXmlTest, GroupsAndSelectorsHoldTheWidgetsUntilTheirEndTags)
{
    ASSERT_TRUE(
        load("<screen>"
             "<group x='10' y='20' opacity='0.5' scaleX='2' scaleY='2' width='100' height='50'>"
             "  <image file='img/a.png' name='inGroup'/>"
             "  <selector name='sel'><image file='img/a.png' name='s0'/><image file='img/b.png' name='s1'/>"
             "  </group>"
             "  <image file='img/a.png' name='afterSelector'/>"
             "</selector>"
             "<image file='img/a.png' name='top'/>"
             "</screen>"));
    auto* group = item<FadeContainer>("_Group_");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPosition(), engine::Vector2<float>(10, 20));
    EXPECT_EQ(group->getScale(), engine::Vector2<float>(2, 2));
    EXPECT_EQ(group->getAlpha(), 0.5f);
    EXPECT_EQ(edges(group->getRect()), (std::array<float, 4> { 0, 0, 100, 50 }));

    auto* sel = item<Selector>("sel");
    ASSERT_NE(sel, nullptr);
    // A "group" end tag closed the selector and a "selector" end tag the group.
    EXPECT_EQ(sel->getParent(), group);
    EXPECT_EQ(sel->getCount(), 2);
    EXPECT_EQ(item<engine::Image>("afterSelector")->getParent(), group);
    EXPECT_EQ(item<engine::Image>("inGroup")->getParent(), group);
    EXPECT_EQ(item<engine::Image>("top")->getParent(), layout.get());
    EXPECT_EQ(children().size(), 2u);
}

TEST_F(ScreenXmlTest, AnEndGroupWithoutAGroupIsAnError)
{
    ScreenDocHandler handler;
    handler.addRef(); // on the stack; never deleted by a release
    handler.setLayout(layout);
    e.addFile("bad.xml", "<screen><group></group></group></screen>");
    try {
        e.parseXml("bad.xml", &handler);
        FAIL() << "no exception";
    } catch (const engine::Exception& ex) {
        EXPECT_STREQ(ex.what(), "Mis-matched end group");
    }
    EXPECT_FALSE(load("<screen><image file='img/a.png' name='before'/></selector></screen>"));
    // What was built before the error stays.
    EXPECT_NE(layout->findItem("before"), nullptr);
}

TEST_F(ScreenXmlTest, AnIncludeInsideAGroupFillsTheLayoutAndTextSubRenamesItsTexts)
{
    e.addFile("res/shared.xml",
        "<screen cancelAction='back'>"
        "<text font='fonts/f.xml' name='title' string='Old'/>"
        "<group name='inner'><image file='img/a.png' name='deep'/>"
        "<keyAction key='s' action='shared'/>"
        "</screen>"); // the group is left open in the included file
    ASSERT_TRUE(load("<screen>"
                     "<group name='outer'>"
                     "  <include file='res/shared.xml'/>"
                     "  <image file='img/a.png' name='afterInclude'/>"
                     "</group>"
                     "<textSub name='title' string='New'/>"
                     "<textSub name='missing' string='x'/>"
                     "<textSub name='outer' string='not a text'/>"
                     "</screen>"));
    auto* outer = item<FadeContainer>("outer");
    EXPECT_EQ(item<TextItem>("title")->getParent(), layout.get());
    EXPECT_EQ(item<FadeContainer>("inner")->getParent(), layout.get());
    EXPECT_EQ(item<engine::Image>("deep")->getParent(), item<FadeContainer>("inner"));
    // The included file's open group does not capture the including file's widgets.
    EXPECT_EQ(item<engine::Image>("afterInclude")->getParent(), outer);
    EXPECT_EQ(item<TextItem>("title")->getString(), "New");
    EXPECT_EQ(layout->getCancelAction(), "back");
    EXPECT_EQ(layout->getKeyActions().count('S'), 1u);
    EXPECT_EQ(layout->findItem("missing"), nullptr);
}

TEST_F(ScreenXmlTest, AFailingIncludeEndsOnlyItsOwnFile)
{
    e.addFile("res/broken.xml",
        "<screen><image file='img/a.png' name='fromBroken'/><image file='img/none.png'/>"
        "<image file='img/a.png' name='neverRead'/></screen>");
    ASSERT_TRUE(load("<screen><include file='res/broken.xml'/><include file='res/missing.xml'/>"
                     "<include/><image file='img/b.png' name='after'/></screen>"));
    EXPECT_NE(layout->findItem("fromBroken"), nullptr);
    EXPECT_EQ(layout->findItem("neverRead"), nullptr);
    EXPECT_NE(layout->findItem("after"), nullptr);
}

TEST_F(ScreenXmlTest, SelfAndMutualIncludesAreSkippedWithAWarning)
{
    e.addFile("res/self.xml",
        "<screen><image file='img/a.png' name='self'/><include file='res/self.xml'/></screen>");
    EXPECT_TRUE(layout->load("res/self.xml"));
    EXPECT_EQ(children().size(), 1u);
    EXPECT_NE(e.errors().find("res/self.xml includes itself"), std::string::npos) << e.errors();

    e.clearOutput();
    e.addFile("res/ping.xml",
        "<screen><image file='img/a.png' name='ping'/><include file='res/pong.xml'/></screen>");
    e.addFile("res/pong.xml",
        "<screen><image file='img/a.png' name='pong'/><include file='res/ping.xml'/></screen>");
    RefPtr<ScreenLayout> mutual = new ScreenLayout;
    EXPECT_TRUE(mutual->load("res/ping.xml"));
    // ping, pong, and nothing more.
    EXPECT_EQ(mutual->getChildren().size(), 2u);
    EXPECT_NE(e.errors().find("res/ping.xml includes itself"), std::string::npos) << e.errors();

    // A name with a NUL and more after it still names the file itself; read
    // as new, each such include would read the file again, and a few of them
    // multiply at every level.
    e.clearOutput();
    e.addFile("res/nul.xml",
        "<screen><image file='img/a.png' name='nul'/>"
        "<include file='res/nul.xml&#0;a'/><include file='res/nul.xml&#0;b'/></screen>");
    RefPtr<ScreenLayout> nul = new ScreenLayout;
    EXPECT_TRUE(nul->load("res/nul.xml"));
    EXPECT_EQ(nul->getChildren().size(), 1u);
    EXPECT_NE(e.errors().find("res/nul.xml includes itself"), std::string::npos) << e.errors();

    // The archive finds a name whatever its case and with "\\" for "/", so
    // such spellings name the file itself as well.
    e.clearOutput();
    e.addFile("res/case.xml",
        "<screen><image file='img/a.png' name='case'/>"
        "<include file='RES/Case.XML'/><include file='res\\case.xml'/></screen>");
    RefPtr<ScreenLayout> spelled = new ScreenLayout;
    EXPECT_TRUE(spelled->load("res/case.xml"));
    EXPECT_NE(e.errors().find("RES/Case.XML includes itself"), std::string::npos) << e.errors();
    EXPECT_NE(e.errors().find("res\\case.xml includes itself"), std::string::npos) << e.errors();
}

TEST_F(ScreenXmlTest, IncludesNestAtMostEightDeep)
{
    // level0 includes level1, ... each adds one image.
    for (int i = 0; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        e.addFile("res/level" + n + ".xml",
            "<screen><image file='img/a.png' name='l" + n + "'/><include file='res/level"
                + std::to_string(i + 1) + ".xml'/></screen>");
    }
    ASSERT_TRUE(layout->load("res/level0.xml"));
    EXPECT_NE(layout->findItem("l8"), nullptr);
    EXPECT_EQ(layout->findItem("l9"), nullptr);
    EXPECT_EQ(children().size(), 9u);
    EXPECT_NE(e.errors().find("res/level9.xml skipped"), std::string::npos) << e.errors();
}

TEST_F(ScreenXmlTest, ListBoxesTakeTheirSizeFontAndColourChain)
{
    ASSERT_TRUE(
        load("<screen>"
             "<listBox font='fonts/f.xml'/>"
             "<listBox name='users' font='fonts/f.xml' x='1' y='2' scaleX='2' opacity='0.5' width='200'"
             " height='100' indent='4' backgroundColor='0.1,0.2,0.3' textColor='0.4,0.5,0.6'"
             " highlightColor='0.7,0.8,0.9' selectionColor='1,0,0'/>"
             "<listBox name='own' font='fonts/f.xml' selectionBackgroundColor='0,1,0'/>"
             "</screen>"));
    RefPtr<engine::ListBox> fresh = new engine::ListBox;
    auto* plain = item<engine::ListBox>("_ListBox_");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFont(), e.getFont("fonts/f.xml"));
    EXPECT_EQ(rgba(plain->getBackgroundColor()), rgba(fresh->getBackgroundColor()));
    EXPECT_EQ(rgba(plain->getSelectionBackgroundColor()), rgba(fresh->getSelectionBackgroundColor()));
    EXPECT_EQ(plain->getSize(), engine::Vector2<float>(0, 0));

    auto* users = item<engine::ListBox>("users");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->getPosition(), engine::Vector2<float>(1, 2));
    EXPECT_EQ(users->getScale(), engine::Vector2<float>(2, 1));
    EXPECT_EQ(users->getAlpha(), 0.5f);
    EXPECT_EQ(users->getSize(), engine::Vector2<float>(200, 100));
    EXPECT_EQ(rgba(users->getBackgroundColor()), rgba(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(rgba(users->getTextColor()), rgba(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(rgba(users->getHighlightColor()), rgba(0.7f, 0.8f, 0.9f, 1));
    // selectionColor stands in for the selection background.
    EXPECT_EQ(rgba(users->getSelectionBackgroundColor()), rgba(1, 0, 0, 1));
    EXPECT_EQ(rgba(item<engine::ListBox>("own")->getSelectionBackgroundColor()), rgba(0, 1, 0, 1));
}

TEST_F(ScreenXmlTest, TablesTakeColumnsUntilTheirEndTag)
{
    ASSERT_TRUE(load("<screen>"
                     "<column name='outside'/>"
                     "<table name='scores' font='fonts/f.xml' x='5' y='6' rows='4' backgroundColor='0,0,1'>"
                     "  <column name='Name' width='120'/>"
                     "  <column name='Score' width='80' xAlign='right'/>"
                     "  <column name='Rank' xAlign='center'/>"
                     "</table>"
                     "<column name='after'/>"
                     "<table font='fonts/f.xml'/>"
                     "</screen>"));
    auto* table = item<engine::Table>("scores");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getPosition(), engine::Vector2<float>(5, 6));
    EXPECT_EQ(table->getVisibleRowCount(), 4);
    EXPECT_EQ(rgba(table->getBackgroundColor()), rgba(0, 0, 1, 1));
    EXPECT_EQ(table->getFont(), e.getFont("fonts/f.xml"));
    ASSERT_EQ(table->getColumns().size(), 3u);
    EXPECT_EQ(table->getColumns()[0].title, "Name");
    EXPECT_EQ(table->getColumns()[0].width, 120);
    EXPECT_EQ(table->getColumns()[0].alignment, 0);
    EXPECT_EQ(table->getColumns()[1].alignment, 2);
    EXPECT_EQ(table->getColumns()[2].alignment, 1);
    EXPECT_EQ(table->getColumns()[2].width, 0);

    auto* plain = item<engine::Table>("_Table_");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getVisibleRowCount(), 10);
    EXPECT_TRUE(plain->getColumns().empty());
    // Tables are no containers: later widgets go beside them.
    EXPECT_EQ(table->getParent(), layout.get());
}

} // namespace

namespace {

using SH = ScreenDocHandler;

// What one hostile attribute left in the widget named "w".
float tableRows(engine::Component* c)
{
    return static_cast<float>(dynamic_cast<engine::Table&>(*c).getVisibleRowCount());
}
float firstColumnWidth(engine::Component* c)
{
    return static_cast<float>(dynamic_cast<engine::Table&>(*c).getColumns().at(0).width);
}
float columnCount(engine::Component* c)
{
    return static_cast<float>(dynamic_cast<engine::Table&>(*c).getColumns().size());
}
float listWidth(engine::Component* c)
{
    return dynamic_cast<engine::ListBox&>(*c).getSize().x;
}
float listHeight(engine::Component* c)
{
    return dynamic_cast<engine::ListBox&>(*c).getSize().y;
}
float listIndent(engine::Component* c)
{
    return static_cast<float>(dynamic_cast<engine::ListBox&>(*c).getIndent());
}
float rectRight(engine::Component* c)
{
    return dynamic_cast<engine::Container&>(*c).getRect().right;
}
float rectBottom(engine::Component* c)
{
    return dynamic_cast<engine::Container&>(*c).getRect().bottom;
}
float scaleX(engine::Component* c)
{
    return c->getScale().x;
}
float scaleY(engine::Component* c)
{
    return c->getScale().y;
}
float editLength(engine::Component* c)
{
    auto& box = dynamic_cast<EditBox&>(*c);
    box.setText(std::string(1000, 'x'));
    return static_cast<float>(box.getText().size());
}

TEST_F(ScreenXmlTest, SizesAndCountsBeyondAScreenAreReportedAndClamped)
{
    std::string manyColumns;
    for (int i = 0; i < SH::kMaxTableColumns + 5; ++i)
        manyColumns += "<column name='c" + std::to_string(i) + "' width='10'/>";
    const struct {
        std::string element; // the widget named "w", with its end tag when it needs one
        const char* reported;
        float (*kept)(engine::Component*);
        float expected;
    } cases[] = {
        { "<table name='w' font='fonts/f.xml' rows='2000000000'><column name='A'/></table>",
            "rows 2000000000 is outside 0 to 100; 100 used", tableRows, 100.0f },
        { "<table name='w' font='fonts/f.xml' rows='-5'/>", "rows -5 is outside", tableRows, 0.0f },
        { "<table name='w' font='fonts/f.xml'><column name='A' width='2000000000'/></table>",
            "width 2000000000 is outside", firstColumnWidth, SH::kMaxExtent },
        { "<table name='w' font='fonts/f.xml'>" + manyColumns + "</table>",
            "a table has more than 32 columns", columnCount, static_cast<float>(SH::kMaxTableColumns) },
        { "<listBox name='w' font='fonts/f.xml' width='2088888888888888'/>",
            "width 2.08889e+15 is outside 0 to 4096", listWidth, SH::kMaxExtent },
        { "<listBox name='w' font='fonts/f.xml' height='1e39'/>", "height inf is outside", listHeight,
            SH::kMaxExtent },
        { "<listBox name='w' font='fonts/f.xml' indent='99999999'/>", "indent 99999999 is outside",
            listIndent, SH::kMaxExtent },
        { "<group name='w' width='1e30'></group>", "width 1e+30 is outside", rectRight, SH::kMaxExtent },
        { "<selector name='w' height='-7'></selector>", "height -7 is outside", rectBottom, 0.0f },
        { "<radioGroup name='w' width='5e9'></radioGroup>", "width 5e+09 is outside", rectRight,
            SH::kMaxExtent },
        { "<group name='w' scaleX='1e30'></group>", "scaleX 1e+30 is outside -1024 to 1024", scaleX,
            SH::kMaxScale },
        { "<image name='w' file='img/a.png' scaleY='-1e30'/>", "scaleY -1e+30 is outside", scaleY,
            -SH::kMaxScale },
        { "<imageButton name='w' upImg='img/a.png' scaleX='3e4'/>", "scaleX 30000 is outside", scaleX,
            SH::kMaxScale },
        { "<checkBox name='w' uncheckedImg='img/a.png' checkedImg='img/b.png' scaleY='2e3'/>",
            "scaleY 2000 is outside", scaleY, SH::kMaxScale },
        { "<editBox name='w' font='fonts/f.xml' strLen='2000000000'/>",
            "strLen 2000000000 is outside 0 to 256", editLength, static_cast<float>(SH::kMaxTextLength) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        layout = new ScreenLayout;
        layout->setListener(&listener);
        e.clearOutput();
        // The widget after the hostile one still arrives and works.
        ASSERT_TRUE(load("<screen>" + c.element
            + "<textButton name='after' string='Go' font='fonts/f.xml' overFont='fonts/f.xml' action='go'/>"
              "</screen>"));
        EXPECT_NE(e.errors().find("Warning: screen layout res/screenLayouts/test.xml: "), std::string::npos)
            << e.errors();
        EXPECT_NE(e.errors().find(c.reported), std::string::npos) << e.errors();
        // Once per attribute or table.
        EXPECT_EQ(e.errors().find(c.reported), e.errors().rfind(c.reported)) << e.errors();
        engine::Component* w = layout->findItem("w");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(c.kept(w), c.expected);
        auto* after = item<TextButton>("after");
        ASSERT_NE(after, nullptr);
        listener.actions.clear();
        after->notifyClicked();
        EXPECT_EQ(listener.actions, Actions { "go" });
    }
}

} // namespace
