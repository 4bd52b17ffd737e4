#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/GuardRoute.h"

#include <string>
#include <vector>

class MoveHelperSlider;
class Selector;

// A monster that patrols a fixed route written into its spawner's
// "spawnParams": moves by compass direction and pauses. A route that ends on
// the spawn cell loops; any other is walked back and forth. It never flees
// (the charged hero zaps it all the same), and after a knock-out it starts
// its route again at the spawner.
class GuardZoog : public GenericZoog {
public:
    static constexpr float kCollisionRadius = 13.0f;
    // How long a guard without a route stands before it looks again.
    static constexpr float kIdlePause = 9999.9f;

    using MoveStep = guardroute::Step;

    // The patrol: slides cell by cell along the route's moves and holds
    // its pauses.
    class PlayState : public ZoogState {
    public:
        PlayState(GuardZoog* guard, ZoogStateData* data);
        ~PlayState() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        bool isDeadly() override { return true; }
        void onHeroCharged(bool) override { }

        // Reads the route from the text (guardroute::parse): other tokens
        // are skipped (and listed when asked).
        static std::vector<MoveStep> parsePath(
            const std::string& text, std::vector<std::string>* skipped = nullptr);
        // Reads the route from the spawner.
        void parsePath();
        // Starts the next step of the route, turning back or looping at an
        // end.
        void nextStep();
        // From the first step again, forwards.
        void restart();

        bool hasMover() const { return m_mover.get() != nullptr; }
        MoveHelperSlider* getMover() const { return m_mover.get(); }
        bool isPausing() const { return m_pausing != 0; }
        float getPauseTime() const { return m_pauseTime; }
        int getStepIndex() const { return m_stepIndex; }
        bool isBackwards() const { return m_backwards != 0; }
        const std::vector<MoveStep>& getSteps() const { return m_moveSteps; }

    private:
        GuardZoog* m_guard;
        RefPtr<MoveHelperSlider> m_mover;
        int m_pausing;
        float m_pauseTime;
        std::vector<MoveStep> m_moveSteps;
        int m_stepIndex;
        int m_backwards;
    };

    explicit GuardZoog(Level* owner);
    ~GuardZoog() override;

    GAME_OBJ_KIND(GuardZoog)
    // The four directional pictures, and the scared eyes a blast shows.
    void attachGameDisplay(GameScreen* screen) override;
    void detachGameDisplay() override;
    void showFacing(int dir) override;
    // No flee state: the guard keeps its patrol while the hero is charged.
    void createStates() override;
    // After a knock-out the route starts over from the spawn cell.
    void spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused) override;

    Selector* getSprites() const { return m_sprites.get(); }
    PlayState* getPlayState() const;

private:
    RefPtr<Selector> m_sprites;
};
