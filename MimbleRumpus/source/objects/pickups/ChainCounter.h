#pragma once

#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

class TextItem;

// A pickup cell that rewards a long tail. Touched by the hero with followers
// behind, it counts the tail aloud, one link per tick; a tail of at least its
// mimble count is accepted with a handful of jewels thrown onto the board and,
// a moment later, the chain bonus, after which the counter is gone for the
// level. A shorter tail is rejected, and the counter re-arms once the hero
// has stepped off. The number on it shows the links still needed.
class ChainCounter : public Powerup {
public:
    static constexpr float kCollisionSide = 10.0f;
    static constexpr float kFirstTick = 0.25f;
    static constexpr float kNextTick = 0.08f;
    static constexpr float kBonusDelay = 0.3f;

    class ChainCounterState : public AbstractState<ChainCounter> {
    public:
        explicit ChainCounterState(ChainCounter* counter)
            : m_counter(counter)
        {
        }
        virtual void onPickup(HeroMimble* hero) = 0;

    protected:
        ChainCounter* m_counter; // the counter holds its states
    };

    // Hidden and inert; nothing ever enters it.
    class DisabledState : public ChainCounterState {
    public:
        using ChainCounterState::ChainCounterState;
        void enter() override;
        void onPickup(HeroMimble*) override { }
    };

    // Shown with its full count, waiting for a hero with a tail.
    class Active : public ChainCounterState {
    public:
        using ChainCounterState::ChainCounterState;
        void enter() override;
        void onPickup(HeroMimble* hero) override;
    };

    // Counts the tail measured at the touch, whether the hero stays or not.
    class Counting : public ChainCounterState {
    public:
        using ChainCounterState::ChainCounterState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

    private:
        float m_tickTimer = 0.0f;
    };

    // Too short: waits for the hero to step off, then re-arms.
    class Rejected : public ChainCounterState {
    public:
        using ChainCounterState::ChainCounterState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }
    };

    // Long enough: jewels at once, the bonus a moment later, then hidden for
    // the rest of the level.
    class Accepted : public ChainCounterState {
    public:
        using ChainCounterState::ChainCounterState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

        float getBonusTimer() const { return m_bonusTimer; }

    private:
        float m_bonusTimer = 0.0f;
    };

    explicit ChainCounter(Level* owner);
    ~ChainCounter() override;

    GAME_OBJ_KIND(ChainCounter)
    void update(engine::UpdateContext* context) override;
    void writeXml(XMLWriter* writer) override;
    engine::Params* getParams() override;
    // "mimbleCount", "jewelPointRange", "numJewelRange" and "jewelLifeTime",
    // each keeping its value when absent; a range may be one number for both
    // bounds.
    void setParams(const engine::Params& params) override;
    // Armed from now on.
    void setGameMgr(Level* gameMgr) override;
    void onPickup(HeroMimble* hero) override;

    int getMimbleCount() const { return m_mimbleCount; }
    // The links asked for; a count of 0 or less asks for one.
    int getNeededCount() const;
    int getCounted() const { return m_counted; }
    int getTailLength() const { return m_tailLength; }
    const engine::Range<int>& getJewelPointRange() const { return m_jewelPointRange; }
    const engine::Range<int>& getJewelCountRange() const { return m_jewelCountRange; }
    const engine::Range<float>& getJewelLifeTimeRange() const { return m_jewelLifeTimeRange; }
    TextItem* getLabel() const { return m_label.get(); }
    ChainCounterState* getState() { return m_stateMgr.getCurrentState(); }

private:
    // Both displays: the base image with the number on the floor layer. A
    // detach keeps the number, so that the states can still write it.
    void buildDisplay(GameScreen* screen, bool game) override;
    // The links still needed.
    void refreshLabel();
    void playSound(const char* name, float pitch);

    RefPtr<TextItem> m_label;
    int m_mimbleCount;
    engine::Range<int> m_jewelPointRange;
    engine::Range<int> m_jewelCountRange;
    engine::Range<float> m_jewelLifeTimeRange;
    int m_counted;
    int m_tailLength;
    AbstractStateMgr<ChainCounterState> m_stateMgr;
};
