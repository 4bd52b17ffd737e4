#pragma once

#include "Korvo/RefPtr.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/StateMgr.h"

#include <string>

class GameMgr;
class GameStats;
class IScreenHost;
class TextItem;
class Theme;

namespace engine {
class Component;
class Container;
} // namespace engine

// What the three end-of-level tallies share: the finished level's manager and
// statistics, a machine of count states run only while a tally is open, the
// bonus the tally adds to the score, and the count-up clock and sounds of
// their states. start opens a tally, the done action closes it and credits
// the bonus once.
class TallyScreen : public GenericScreen {
public:
    // A step timer: each update takes off the frame's time, and a step is due
    // on the first update that leaves it below 0 (never for NaN). Reloading
    // drops the overshoot, so intervals shorter than a frame step once a frame.
    struct CountTimer {
        float left = 0.0f;
        bool due(float dt)
        {
            left -= dt;
            return left < 0.0f;
        }
    };

    // The host (the application) answers the hero, the mode, the medal and
    // the menu theme, and hears the tally's closing action; tests hand in
    // their own.
    explicit TallyScreen(IScreenHost* host);
    ~TallyScreen() override;

    // Loads the layout (a failure leaves its items missing, which every use
    // tolerates) and listens to the screen's own actions, ahead of anyone
    // connected later.
    virtual void init(const std::string& layoutPath);
    virtual void start(GameMgr* mgr) = 0;
    virtual void onAction(const std::string& action) = 0;
    // The screen, then the count states while a tally is open.
    void update(engine::UpdateContext* context) override;

    GameMgr* getGameMgr() const { return m_gameMgr.get(); }
    GameStats* getStats() const { return m_stats.get(); }
    int getBonus() const { return m_bonus; }
    IScreenHost* getHost() const { return m_host; }
    State* getCountState() const { return m_stateMgr.getState(); }

    // Sounds of the three themes a tally plays from, at full volume and
    // pitch; a theme without the sound plays nothing.
    void playMenuSound(const std::string& name);
    void playMimbleSound(const std::string& name);
    void playLevelSound(const std::string& name);
    Theme* getMenuTheme() const;

    // Comma-grouped, unpadded; nothing for a missing item.
    static void showNumber(TextItem* item, int value);
    static void showItem(engine::Component* item, bool visible);
    // A new image of the surface, added to the group; null for a missing
    // group or surface.
    static engine::Component* addImage(engine::Container* group, engine::Surface* surface);

    // The total-score roll-up that ends every tally: steps of 500, 100, 50
    // or 10 by the gap left, never past the target, one click each.
    class RollUp {
    public:
        void begin(int from, int to);
        // One update; true on the update that found the shown score at the
        // target (the caller moves on then).
        bool update(TallyScreen* screen, TextItem* total, float dt);
        int shown() const { return m_shown; }
        int target() const { return m_target; }

    private:
        CountTimer m_timer;
        int m_shown = 0;
        int m_target = 0;
    };

protected:
    // A state machine the screen owns by value; nobody counts references to
    // it, so it is never freed through them.
    class CountStateMgr : public StateMgr {
    public:
        State* getState() const { return currentState(); }
    };

    // Holds the manager and its statistics for a new tally.
    void holdGame(GameMgr* mgr);
    // The item of that name, of type T; null when missing or of another type.
    template <class T> T* find(const std::string& name) const { return dynamic_cast<T*>(findItem(name)); }

    IScreenHost* m_host; // the application; it outlives the screen
    RefPtr<GameStats> m_stats;
    RefPtr<GameMgr> m_gameMgr;
    int m_bonus;
    CountStateMgr m_stateMgr;
};

// A count state of a tally screen of type T.
template <class T> class TallyState : public AbstractState<T> {
public:
    explicit TallyState(T* screen)
        : m_screen(screen)
    {
    }

protected:
    T* m_screen; // the screen owns the machine that owns this state
};
