#include "MimbleRumpus/story/StoryTestSupport.h"

#include "story/DialogAction.h"
#include "story/EventAction.h"
#include "story/ImageAction.h"
#include "story/LayoutAction.h"
#include "story/PauseAction.h"
#include "story/SoundAction.h"
#include "story/StoryAction.h"
#include "story/StorySequence.h"
#include "story/WaitEventAction.h"

#include "Korvo/Container.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "KorvoShared/MasterDocHandler.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/TextTyper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storytest {
namespace {

// An action that reports what the sequence did to it.
class RecordingAction : public StoryAction {
public:
    explicit RecordingAction(std::vector<std::string>* log, bool doneAtOnce = true)
        : m_log(log)
        , m_doneAtOnce(doneAtOnce)
    {
    }
    void begin() override { m_log->push_back("begin"); }
    void end() override { m_log->push_back("end"); }
    void init(StorySequence* sequence) override
    {
        StoryAction::init(sequence);
        m_log->push_back("init");
    }
    void update(engine::UpdateContext*) override { m_log->push_back("update"); }
    bool isDone() override { return m_doneAtOnce; }
    void onEvent(const std::string& name) override { m_log->push_back("event " + name); }

private:
    std::vector<std::string>* m_log;
    bool m_doneAtOnce;
};

class StorySequenceTest : public StoryTest {
protected:
    // The sequence the reader makes of the file; null when it yields none.
    RefPtr<StorySequence> read(const std::string& body)
    {
        engine.addFile("story.xml", body);
        RefPtr<MasterDocHandler> master = new MasterDocHandler;
        RefPtr<StorySequence::StorySequenceDocHandler> reader
            = new StorySequence::StorySequenceDocHandler("story", master.get());
        master->pushHandler(reader.get());
        engine.parseXml("story.xml", master.get());
        return reader->getSequence();
    }

    // The sequence of the file, on the screen and started.
    RefPtr<StorySequence> play(const std::string& body)
    {
        RefPtr<StorySequence> sequence = read(body);
        if (sequence) {
            sequence->init(screen.get(), screen->getTyper());
            sequence->start();
        }
        return sequence;
    }

    void update(StorySequence* sequence, float dt = 0.25f)
    {
        engine::UpdateContext context;
        context.dt = dt;
        sequence->update(&context);
    }

    // The class of each action, by the element it came from.
    static std::string kindOf(StoryAction* action)
    {
        if (auto* dialog = dynamic_cast<DialogAction*>(action))
            return "dialog:" + dialog->getText();
        if (dynamic_cast<PauseAction*>(action))
            return "pause";
        if (dynamic_cast<WaitEventAction*>(action))
            return "waitEvent";
        if (dynamic_cast<ImageAction*>(action))
            return "image";
        if (dynamic_cast<LayoutAction*>(action))
            return "layout";
        if (dynamic_cast<EventAction*>(action))
            return "event";
        if (dynamic_cast<SoundAction*>(action))
            return "sound";
        return "?";
    }

    // The voices of the menu theme's sound that play.
    int playing() const
    {
        int count = 0;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            count += handle->name == "chime" && handle->playing;
        return count;
    }

    static std::vector<std::string> kinds(StorySequence* sequence)
    {
        std::vector<std::string> out;
        for (int i = 0; i < sequence->getActionCount(); ++i)
            out.push_back(kindOf(sequence->getAction(i)));
        return out;
    }

    // Clears a sequence that tests keep after playing.
    void TearDown() override
    {
        for (StorySequence* sequence : m_played)
            sequence->clear();
    }
    std::vector<RefPtr<StorySequence>> m_played;
};

TEST_F(StorySequenceTest, TheReaderKeepsDocumentOrderWhereverActionsStand)
{
    const struct {
        const char* name;
        const char* body;
        std::vector<std::string> kinds;
    } cases[] = {
        { "inside the sequence",
            "<story><sequence><dialog text='a'/><pause/><waitEvent/><image/><layout/><event/><sound/>"
            "</sequence></story>",
            { "dialog:a", "pause", "waitEvent", "image", "layout", "event", "sound" } },
        { "after the closed sequence", "<story><sequence/><dialog text='a'/></story>", { "dialog:a" } },
        { "inside an element of another name",
            "<story><sequence><scene><dialog text='a'/></scene></sequence><other><dialog "
            "text='b'/></other></story>",
            { "dialog:a", "dialog:b" } },
        { "inside an action",
            "<story><sequence><pause><dialog text='a'/></pause><dialog text='b'/></sequence></story>",
            { "pause", "dialog:b" } },
        { "an action inside its own kind",
            "<story><sequence><dialog text='a'><dialog text='b'/></dialog><dialog "
            "text='c'/></sequence></story>",
            { "dialog:a", "dialog:c" } },
        { "two sequences",
            "<story><sequence name='one'><dialog text='a'/></sequence><sequence name='two'><dialog text='b'/>"
            "</sequence><dialog text='c'/></story>",
            { "dialog:b", "dialog:c" } },
        { "a sequence without actions", "<story><sequence/></story>", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<StorySequence> sequence = read(c.body);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(kinds(sequence.get()), c.kinds);
    }
    EXPECT_EQ(read("<story><sequence name='one'/><sequence/></story>")->getName(), "No Name");
    EXPECT_EQ(read("<story><sequence name='one'/><sequence name=''/></story>")->getName(), "");
    EXPECT_EQ(read("<story><other/></story>"), nullptr) << "no sequence, nothing to play";
}

TEST_F(StorySequenceTest, AnActionBeforeAnySequenceIsADataError)
{
    for (const char* body :
        { "<story><dialog/><sequence/></story>", "<story><x><sound name='a'/></x></story>" }) {
        SCOPED_TRACE(body);
        try {
            read(body);
            ADD_FAILURE() << "read without complaint";
        } catch (const engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("before any sequence"), std::string::npos) << e.what();
        }
    }
}

TEST_F(StorySequenceTest, AttributesTakeTheirDefaultsOnlyWhenMissing)
{
    RefPtr<StorySequence> sequence
        = read("<story><sequence theme='themes/scenes.xml'>"
               "<dialog/><dialog text='' speaker=''/><dialog text='Hi' speaker='Doc'/>"
               "<pause/><pause time='1:30'/><pause time='2.5'/><pause time='nan'/>"
               "<event action='a' param='p'/><image dest='d' img='i'/>"
               "<waitEvent preAction='pre' waitAction='wait'/><sound name='s'/>"
               "<layout dest='side' file='layouts/scene.xml'/></sequence></story>");
    ASSERT_NE(sequence, nullptr);
    ASSERT_NE(sequence->getTheme(), nullptr);
    EXPECT_NE(sequence->getTheme()->getImage("home"), nullptr);
    auto dialog = [&](int i) { return dynamic_cast<DialogAction*>(sequence->getAction(i)); };
    EXPECT_EQ(dialog(0)->getText(), DialogAction::DEFAULT_TEXT);
    EXPECT_EQ(dialog(0)->getSpeaker(), "nobody");
    EXPECT_EQ(dialog(1)->getText(), "");
    EXPECT_EQ(dialog(1)->getSpeaker(), "");
    EXPECT_EQ(dialog(2)->getText(), "Hi");
    EXPECT_EQ(dialog(2)->getSpeaker(), "Doc");
    const float times[] = { 1.0f, 90.0f, 2.5f, 1.0f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(dynamic_cast<PauseAction*>(sequence->getAction(3 + i))->getTime(), times[i]) << i;
    auto* event = dynamic_cast<EventAction*>(sequence->getAction(7));
    EXPECT_EQ(event->getAction(), "a");
    EXPECT_EQ(event->getParam(), "p");
    auto* image = dynamic_cast<ImageAction*>(sequence->getAction(8));
    EXPECT_EQ(image->getDest(), "d");
    EXPECT_EQ(image->getImg(), "i");
    auto* wait = dynamic_cast<WaitEventAction*>(sequence->getAction(9));
    EXPECT_EQ(wait->getPreAction(), "pre");
    EXPECT_EQ(wait->getWaitAction(), "wait");
    EXPECT_EQ(dynamic_cast<SoundAction*>(sequence->getAction(10))->getName(), "s");
    // The layout is read with the story, and sends nothing anywhere.
    auto* layout = dynamic_cast<LayoutAction*>(sequence->getAction(11));
    EXPECT_EQ(layout->getDest(), "side");
    ASSERT_NE(layout->getLayout(), nullptr);
    EXPECT_NE(layout->getLayout()->findItem("inScene"), nullptr);
    EXPECT_EQ(layout->getLayout()->getListener(), nullptr);
}

TEST_F(StorySequenceTest, ABrokenThemeEndsTheReading)
{
    engine.addFile("themes/broken.xml", "<theme><image file='x.png'/></theme>");
    EXPECT_THROW(
        read("<story><sequence theme='themes/broken.xml'><dialog/></sequence></story>"), engine::Exception);
}

TEST_F(StorySequenceTest, InstantActionsLastOneFrameEach)
{
    RefPtr<StorySequence> sequence = play("<story><sequence theme='themes/scenes.xml'>"
                                          "<image dest='mainScreen' img='home'/>"
                                          "<layout dest='side' file='layouts/scene.xml'/>"
                                          "<event action='showMoreButton'/><sound name='chime'/>"
                                          "</sequence></story>");
    m_played.push_back(sequence);
    auto* main = dynamic_cast<engine::Container*>(item("mainScreen"));
    auto* side = dynamic_cast<engine::Container*>(item("side"));
    // The first begins in start, each later one in the frame its
    // predecessor finished.
    ASSERT_EQ(main->getChildren().size(), 1u);
    auto* picture = dynamic_cast<engine::Image*>(main->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSurface(), sequence->getTheme()->getImage("home"));
    EXPECT_EQ(sequence->getIndex(), 0);
    update(sequence.get());
    EXPECT_EQ(sequence->getIndex(), 1);
    ASSERT_EQ(side->getChildren().size(), 1u);
    EXPECT_EQ(side->getChildren()[0], dynamic_cast<LayoutAction*>(sequence->getAction(1))->getLayout());
    EXPECT_FALSE(item("dlgMoreBtn")->isVisible());
    update(sequence.get());
    EXPECT_EQ(sequence->getIndex(), 2);
    EXPECT_TRUE(item("dlgMoreBtn")->isVisible()) << "the event reached the screen";
    EXPECT_EQ(playing(), 0);
    update(sequence.get());
    EXPECT_EQ(sequence->getIndex(), 3);
    EXPECT_EQ(playing(), 1) << "the menu theme's sound";
    EXPECT_FALSE(sequence->isDone());
    update(sequence.get());
    EXPECT_TRUE(sequence->isDone()) << "done in the frame its last action finished";
    EXPECT_FALSE(sequence->isRunning());
}

TEST_F(StorySequenceTest, MissingPicturesAndPlacesShowNothingAndGoOn)
{
    RefPtr<StorySequence> sequence = play("<story><sequence><image dest='mainScreen' img='home'/>"
                                          "<image dest='nowhere' img='home'/><sound name='none'/>"
                                          "<layout dest='mainScreen' file='layouts/none.xml'/>"
                                          "<image dest='mainScreenParent' img='home'/></sequence></story>");
    m_played.push_back(sequence);
    auto* main = dynamic_cast<engine::Container*>(item("mainScreen"));
    auto* parent = dynamic_cast<engine::Container*>(item("mainScreenParent"));
    const size_t parentItems = parent->getChildren().size();
    // Without a theme the picture has no surface: the place is only emptied.
    ASSERT_EQ(main->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Image*>(main->getChildren()[0])->getSurface(), nullptr);
    for (int i = 0; i < 5; ++i)
        update(sequence.get());
    EXPECT_TRUE(sequence->isDone());
    EXPECT_EQ(playing(), 0);
    ASSERT_EQ(main->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<ScreenLayout*>(main->getChildren()[0]), nullptr) << "an unread layout shows empty";
    EXPECT_NE(engine.errors().find("layouts/none.xml"), std::string::npos);
    // A group of the screen's own items is not a story's to empty.
    EXPECT_EQ(parent->getChildren().size(), parentItems);
    EXPECT_EQ(main->getParent(), parent);
    EXPECT_NE(engine.errors().find("\"mainScreenParent\" holds"), std::string::npos) << engine.errors();
}

TEST_F(StorySequenceTest, ADialogTypesItsLineAndShowsItsSpeaker)
{
    RefPtr<StorySequence> sequence
        = play("<story><sequence><dialog speaker='Doc' text='Hello there, young one.'/><dialog text=''/>"
               "</sequence></story>");
    m_played.push_back(sequence);
    TextTyper* typer = screen->getTyper();
    auto* portrait = dynamic_cast<engine::Container*>(item("dialogPortrait"));
    ASSERT_EQ(portrait->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(),
        host.heroTheme->getImage("DocStoryPortrait"));
    EXPECT_EQ(typer->getRevealed(), 0);
    // The typer, a child of the screen, types on its own frames.
    int frames = 0;
    engine::UpdateContext context;
    context.dt = 0.05f;
    while (!typer->isDone() && frames < 100) {
        typer->update(&context);
        update(sequence.get(), 0.05f);
        ++frames;
    }
    // 23 characters at 80 a second: about 0.29 s.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
    // The line finished and the empty one began in the same frame; it is
    // done on its first update.
    EXPECT_EQ(sequence->getIndex(), 1);
    EXPECT_EQ(dynamic_cast<engine::Image*>(portrait->getChildren()[0])->getSurface(), nullptr)
        << "nobody's portrait";
    update(sequence.get());
    EXPECT_TRUE(sequence->isDone());
}

TEST_F(StorySequenceTest, FastForwardActsOnEachKindAsItShould)
{
    const std::string line(200, 'x');
    RefPtr<StorySequence> sequence = play("<story><sequence><dialog text='" + line
        + "'/><pause time='60'/><waitEvent preAction='showMoreButton' waitAction='dlgMoreClick'/><waitEvent "
          "waitAction='fastForwardStep'/>"
          "</sequence></story>");
    m_played.push_back(sequence);
    TextTyper* typer = screen->getTyper();
    engine::UpdateContext context;
    context.dt = 0.1f;
    typer->update(&context);
    const int slow = typer->getRevealed();
    EXPECT_GT(slow, 0);
    EXPECT_LT(slow, 20);
    // Twenty times the rate: the next tenth of a second types 160 more.
    sequence->onEvent("fastForwardStep");
    typer->update(&context);
    EXPECT_GT(typer->getRevealed() - slow, 100);
    while (!typer->isDone())
        typer->update(&context);
    update(sequence.get());
    ASSERT_EQ(sequence->getIndex(), 1);
    // A pause of a minute ends at the update after the key.
    update(sequence.get());
    EXPECT_EQ(sequence->getIndex(), 1);
    sequence->onEvent("fastForwardStep");
    update(sequence.get());
    ASSERT_EQ(sequence->getIndex(), 2);
    // A wait hears only its own event.
    sequence->onEvent("fastForwardStep");
    update(sequence.get());
    EXPECT_EQ(sequence->getIndex(), 2);
    sequence->onEvent("dlgMoreClick");
    update(sequence.get());
    ASSERT_EQ(sequence->getIndex(), 3);
    sequence->onEvent("fastForwardStep");
    update(sequence.get());
    EXPECT_TRUE(sequence->isDone());
}

TEST_F(StorySequenceTest, APauseEndsOnlyWhenItsTimeFallsBelowZero)
{
    RefPtr<StorySequence> sequence = play("<story><sequence><pause time='1'/></sequence></story>");
    m_played.push_back(sequence);
    auto* pause = dynamic_cast<PauseAction*>(sequence->getAction(0));
    const float left[] = { 0.75f, 0.5f, 0.25f, 0.0f };
    for (float expected : left) {
        update(sequence.get());
        EXPECT_FLOAT_EQ(pause->getRemaining(), expected);
        EXPECT_FALSE(pause->isDone());
    }
    update(sequence.get());
    EXPECT_TRUE(pause->isDone());
    EXPECT_TRUE(sequence->isDone());

    // Stopped, it stops counting; started again, it waits its whole time.
    sequence->start();
    update(sequence.get());
    sequence->stop();
    EXPECT_FALSE(pause->isRunning());
    EXPECT_FLOAT_EQ(pause->getRemaining(), 0.75f);
    update(sequence.get());
    EXPECT_FLOAT_EQ(pause->getRemaining(), 0.75f);
    sequence->start();
    EXPECT_FLOAT_EQ(pause->getRemaining(), 1.0f);
    EXPECT_TRUE(pause->isRunning());
}

TEST_F(StorySequenceTest, AWaitEndsOnlyOnItsExactName)
{
    RefPtr<StorySequence> sequence
        = play("<story><sequence><waitEvent preAction='showMoreButton' waitAction='dlgMoreClick'/>"
               "<waitEvent waitAction='fastForwardStep'/></sequence></story>");
    m_played.push_back(sequence);
    EXPECT_TRUE(item("dlgMoreBtn")->isVisible()) << "the wait posted its event";
    for (const char* other : { "DlgMoreClick", "dlgmoreclick", "dlgMoreClick ", "" }) {
        sequence->onEvent(other);
        update(sequence.get());
        EXPECT_EQ(sequence->getIndex(), 0) << other;
    }
    sequence->onEvent("dlgMoreClick");
    update(sequence.get());
    ASSERT_EQ(sequence->getIndex(), 1);
    // Another name does not end the next wait either.
    for (const char* other : { "dlgMoreClick", "", "fastforwardstep" }) {
        sequence->onEvent(other);
        update(sequence.get());
        EXPECT_EQ(sequence->getIndex(), 1) << other;
    }
    sequence->onEvent("fastForwardStep");
    update(sequence.get());
    EXPECT_TRUE(sequence->isDone());
}

TEST_F(StorySequenceTest, ThePlayerCallsEachActionInItsTurn)
{
    std::vector<std::string> log;
    RefPtr<StorySequence> sequence = new StorySequence;
    m_played.push_back(sequence);
    sequence->addAction(new RecordingAction(&log, false));
    sequence->init(screen.get(), screen->getTyper());
    // Before start, events are dropped.
    sequence->onEvent("early");
    sequence->start();
    sequence->onEvent("key");
    update(sequence.get());
    // Stopping ends the current action, once.
    sequence->stop();
    EXPECT_EQ(log, (std::vector<std::string> { "init", "begin", "event key", "update", "end" }));
    sequence->onEvent("late");
    update(sequence.get());
    EXPECT_EQ(log.size(), 5u) << "an idle sequence updates nothing and hears nothing";

    // An action that finished and was replaced is never ended.
    std::vector<std::string> first;
    std::vector<std::string> second;
    RefPtr<StorySequence> two = new StorySequence;
    m_played.push_back(two);
    two->addAction(new RecordingAction(&first));
    two->addAction(new RecordingAction(&second, false));
    two->init(screen.get(), screen->getTyper());
    two->start();
    update(two.get());
    two->stop();
    EXPECT_EQ(first, (std::vector<std::string> { "init", "begin", "update" }));
    EXPECT_EQ(second, (std::vector<std::string> { "init", "begin", "end" }));

    // Three event actions: done on the third update; events after are
    // dropped.
    RefPtr<StorySequence> events = play(
        "<story><sequence><event action='a'/><event action='b'/><event action='c'/></sequence></story>");
    m_played.push_back(events);
    update(events.get());
    update(events.get());
    EXPECT_FALSE(events->isDone());
    update(events.get());
    EXPECT_TRUE(events->isDone());

    // Without actions the sequence stays idle and is never done.
    RefPtr<StorySequence> empty = play("<story><sequence/></story>");
    m_played.push_back(empty);
    for (int i = 0; i < 3; ++i)
        update(empty.get());
    EXPECT_FALSE(empty->isRunning());
    EXPECT_FALSE(empty->isDone());
}

TEST_F(StorySequenceTest, StoppingADialogEndsItsTypingOnce)
{
    RefPtr<StorySequence> sequence
        = play("<story><sequence><dialog text='A long line to type.'/></sequence></story>");
    m_played.push_back(sequence);
    TextTyper* typer = screen->getTyper();
    // The typer types in the screen's update, as a child of it.
    frame(0.05f);
    const int typed = typer->getRevealed();
    EXPECT_GT(typed, 0);
    sequence->stop();
    frame(0.05f);
    frame(0.05f);
    EXPECT_EQ(typer->getRevealed(), typed) << "typing stopped";
}

TEST_F(StorySequenceTest, ClearingDropsActionsThemeAndScreenButKeepsTheTyper)
{
    RefPtr<StorySequence> sequence
        = play("<story><sequence theme='themes/scenes.xml'><dialog/><pause/></sequence></story>");
    ASSERT_EQ(sequence->getActionCount(), 2);
    // The dialog began, so it holds the sequence.
    EXPECT_EQ(sequence->getRefCount(), 2);
    sequence->clear();
    EXPECT_EQ(sequence->getActionCount(), 0);
    EXPECT_EQ(sequence->getTheme(), nullptr);
    EXPECT_EQ(sequence->getScreen(), nullptr);
    EXPECT_EQ(sequence->getTextTyper(), screen->getTyper());
    EXPECT_EQ(sequence->getRefCount(), 1) << "the cycle is broken";
}

} // namespace
} // namespace storytest
