#pragma once

#include "KorvoShared/GenericScreen.h"

#include "Korvo/RefPtr.h"
#include "story/IStoryStage.h"

#include <set>
#include <string>

class IScreenHost;
class NonUniformScaleInterpolator;
class PositionInterpolator;
class StorySequence;
class TextTyper;
class Theme;
class TimeDriver;

namespace engine {
class Component;
class Container;
} // namespace engine

// Plays the stories that the level manifest puts between levels. A story is
// framed by an entrance of 1.8 s (a hose drops in and bounces, the hero's
// portrait falls in with a squash and stretch, the main screen drops from
// above and the side screen slides in from the left) and the same entrance
// played backwards as its exit. Between them the story file's sequence runs:
// dialog typed beside the speaker's portrait, pictures and layouts shown in
// the screen's groups, pauses, sounds and waits for the more button. Any key
// hurries the story on; Escape leaves at once. The screen says "storyDone"
// when the story is over either way.
class StoryScr : public GenericScreen, public IStoryStage {
public:
    enum State { IDLE = 0, INTRO = 1, STORY = 2, OUTRO = 3 };
    static const float INTRO_SECONDS;

    // The host names the hero and gives the themes, texts and progress;
    // null leaves them out.
    explicit StoryScr(IScreenHost* host);
    ~StoryScr() override;

    // Starts the intro, then listens to the keys.
    void enableInput() override;
    void update(engine::UpdateContext* context) override;
    void onKey(int code) override;
    // The scene in its first pose with the player's medals, then the fade.
    void beginIn() override;
    // Hides the more button on "dlgMoreClick", hands every action to the
    // story, then sends it on.
    void onLayoutAction(std::string action) override;

    // The file "res/story/<hero>/<file>" becomes the next story when the
    // archive holds it; false (and nothing changes) otherwise.
    virtual bool setStoryFile(const std::string& file);
    // Binds the layout's items, makes the typer and the entrance curves;
    // once, after the layout has loaded. A missing item is reported once
    // and its part of the scene left out.
    virtual void initLayout();
    // Clock at 0, more button hidden, nothing typed, the hero's large
    // portrait in place and the main screen emptied, everything in its
    // first pose.
    virtual void resetScene();
    // The main screen emptied and the story's actions dropped.
    virtual void clearStory();
    virtual void startIntro();
    virtual void startOutro();
    // Reads the story file and starts its sequence. A file that cannot be
    // read, or holds no sequence, is reported and the exit begins.
    virtual void playStory();
    virtual void fastForward();
    // The player's caption and medal counts of both modes.
    virtual void updatePlayerInfo();
    virtual void buildIntroCurves();
    // Every moving item in its pose of the clock's value.
    virtual void applyIntro();

    // What the story posts: "showMoreButton" and "dialogStart" (the
    // speaker's portrait); anything else is ignored.
    void post(const std::string& event, const std::string& param) override;

    // The container of that name in which a story may show its pictures
    // and layouts; null when there is none, or when it holds items of the
    // screen's own layout (emptying it would leave the layout's names
    // pointing at nothing), which is reported.
    engine::Container* findStoryPlace(const std::string& name) override;
    // Why a story's wait for the action could never be answered here as the
    // screen stands (after the wait's own post); empty when a key or a
    // button on show sends it.
    std::string whyUnanswered(const std::string& action) const override;
    // Says once per story file and element why the story cannot play that
    // element as written.
    void reportStoryElement(const std::string& element, const std::string& why) override;
    // The application's menu theme, which the story's sounds play on.
    Theme* getMenuTheme() const override;
    TextTyper* getTyper() const { return m_typer.get(); }
    StorySequence* getSequence() const { return m_sequence.get(); }
    const std::string& getStoryPath() const { return m_storyPath; }
    int getState() const { return m_state; }
    float getClockValue() const;

private:
    // The layout's item of that name; reported once when it is missing.
    engine::Component* requireItem(const char* name);
    void setMoreButtonVisible(bool visible);
    void dropSequence();
    void emptyContainer(engine::Component* item);
    bool holdsLayoutItems(const engine::Container* container) const;
    // A new picture of the hero theme's image of that name in the group.
    void showHeroImage(engine::Component* group, const std::string& name);

    IScreenHost* m_host; // the application; it outlives the screen

    RefPtr<engine::Component> m_mainScreenParent;
    RefPtr<engine::Component> m_sideScreenParent;
    RefPtr<engine::Component> m_mainScreen;
    RefPtr<engine::Component> m_hero;
    RefPtr<engine::Component> m_hose;
    RefPtr<TextTyper> m_typer;
    RefPtr<engine::Component> m_dialogPortrait;
    RefPtr<engine::Component> m_dlgMoreBtn;
    RefPtr<StorySequence> m_sequence;
    std::string m_storyPath;
    int m_state;
    RefPtr<TimeDriver> m_introClock;
    RefPtr<PositionInterpolator> m_mainScreenCurve;
    RefPtr<PositionInterpolator> m_sideScreenCurve;
    RefPtr<PositionInterpolator> m_hoseCurve;
    RefPtr<PositionInterpolator> m_heroCurve;
    RefPtr<NonUniformScaleInterpolator> m_heroScaleCurve;
    // The names of the items reported missing.
    std::set<std::string> m_reportedItems;
    // The story files' elements reported, each as its file and element.
    std::set<std::string> m_reportedElements;
};
