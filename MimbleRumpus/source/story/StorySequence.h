#pragma once

#include "KorvoShared/SubDocHandler.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <string>
#include <vector>

class IStoryStage;
class StoryAction;
class TextTyper;
class Theme;

namespace engine {
class Component;
struct UpdateContext;
} // namespace engine

// A story scene read from a story file ("res/story/<hero>/<file>"): an
// ordered list of actions played one after another on the story screen.
// An action begins in the frame its predecessor finished (or in start for
// the first), so an action that is done at once lasts exactly one frame.
//
// Initialised actions hold the sequence; clear breaks that cycle, and the
// owner calls it before letting the sequence go.
class StorySequence : public engine::Object {
public:
    // Reads a story file: the root "story", a "sequence" element (its name
    // and the theme for its pictures), then the action elements in document
    // order, inside "sequence" or after it; other elements are looked into
    // and ignored. A later "sequence" starts a new sequence and drops the
    // earlier one. An action before any "sequence" makes the file unusable:
    // the reader throws engine::Exception with the reason.
    class StorySequenceDocHandler : public SubDocHandler {
    public:
        StorySequenceDocHandler(const std::string& tag, MasterDocHandler* master);
        ~StorySequenceDocHandler() override;

        void startElement(const std::string& tag, engine::Params& attributes) override;

        // The sequence read so far; null before the first "sequence".
        StorySequence* getSequence() const { return m_sequence.get(); }

    private:
        RefPtr<StorySequence> m_sequence;
    };

    StorySequence();
    ~StorySequence() override;

    StorySequence(const StorySequence&) = delete;
    StorySequence& operator=(const StorySequence&) = delete;

    // What the story screen drives. init holds the typer and names the
    // screen, and rewinds to the first action, idle.
    void init(IStoryStage* screen, TextTyper* typer);
    // Restarts from the first action, whatever the state; without actions
    // the sequence stays idle and never reports done.
    void start();
    void update(engine::UpdateContext* context);
    // The current action is ended; done keeps its value.
    void stop();
    // Handed to the current action while running; dropped otherwise.
    void onEvent(const std::string& name);
    bool isDone() const { return m_done; }
    // Drops the actions, the theme and the screen; the typer stays.
    void clear();

    // What the actions use.
    void next();
    // To the screen (IStoryStage::post); nothing without one.
    void post(const std::string& name, const std::string& param);
    TextTyper* getTextTyper() const { return m_typer.get(); }
    // The sequence theme's picture in the screen's container named dest;
    // without such a picture the container is only emptied.
    void showImage(const std::string& dest, const std::string& img);
    // The container item named dest of the screen loses its children and
    // shows the component; nothing when the screen has no such container or
    // it holds items of the screen's own layout.
    void showComponent(const std::string& dest, engine::Component* component);
    // Why the screen could never answer a wait for the action; empty when
    // it can, and without a screen.
    std::string whyUnanswered(const std::string& action) const;
    // Tells the screen, which says it once, that the element cannot be
    // played as written.
    void reportElement(const std::string& element, const std::string& why);
    // The theme whose sounds the story plays (the application's menu
    // theme); null without one.
    Theme* getSoundTheme() const;

    // What the reader uses. A theme that does not parse throws
    // engine::Exception("Error parsing theme\n").
    void loadTheme(const std::string& path);
    void addAction(StoryAction* action);
    void setName(const std::string& name) { m_name = name; }

    const std::string& getName() const { return m_name; }
    Theme* getTheme() const { return m_theme.get(); }
    int getActionCount() const { return static_cast<int>(m_actions.size()); }
    StoryAction* getAction(int index) const;
    int getIndex() const { return m_index; }
    bool isRunning() const { return m_running; }
    IStoryStage* getScreen() const { return m_screen; }

private:
    // Whether the index points at an action.
    bool hasCurrent() const;
    void beginCurrent();

    int m_index;
    bool m_running;
    bool m_done;
    std::string m_name;
    RefPtr<Theme> m_theme;
    std::vector<RefPtr<StoryAction>> m_actions;
    RefPtr<TextTyper> m_typer;
    // Not held: the screen owns the sequence and clears it before it lets
    // go, so holding it back would only make a second cycle.
    IStoryStage* m_screen;
};
