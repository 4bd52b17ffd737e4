#pragma once

#include "Korvo/Vector2.h"
#include "model/GameDefs.h"

#include <cstddef>
#include <functional>
#include <vector>

class FollowMimble;
class GameStats;
class GenericZoog;
class HeroMimble;
class IRunningLevel;
class Level;
class LevelObjects;
class MimbleBase;
class MimbleHome;

// Where points show: the manager's splats, which a jewel's points take too,
// so that a freed run and a jewel score by one path a mode may restyle.
class IRunScores {
public:
    virtual ~IRunScores() = default;
    // The points go into the statistics at once (for the level's medal too,
    // unless the colour is MC_NONE) and fly to the HUD in a splat.
    virtual void showPointsSplat(int points, const engine::Vector2<float>& position, MimbleColor color) = 0;
    // "Combo" and the run's length over the position, in the run's colour.
    virtual void showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color) = 0;
};

// The rules of the hero's tail and of what touches it in play: which touch
// links a follower, zaps a monster or kills the hero, which runs a home frees
// and what they score, how a link goes back into its cage and when the zoogs
// laugh at it. The manager owns them and keeps the hooks (onFollowerTouched,
// onHeroAtHome, freeMimbles, ...) that the retro and colour-match managers
// override; their default bodies are these rules.
class TailRules {
public:
    // Same-coloured tail links, freed together.
    using Run = std::vector<MimbleBase*>;

    // The rules read the hero from the running level and recage through it,
    // so that a manager's own recageFollower is the one called; the level's
    // theme gives the laughs, and a freed run scores through the scores. The
    // manager owns them all and the rules, and outlives them.
    TailRules(Level& level, IRunningLevel& running, const LevelObjects& lists, GameStats& stats,
        IRunScores& scores);

    TailRules(const TailRules&) = delete;
    TailRules& operator=(const TailRules&) = delete;

    // A monster touched the hero: a charged hero zaps it. True when the touch
    // kills the hero instead (a vulnerable hero, a deadly monster); the
    // manager carries the death out.
    bool monsterTouchKillsHero(GenericZoog* monster) const;
    // The hero touched a follower: the follower decides whether it joins.
    void onFollowerTouched(FollowMimble* follower) const;
    // The hero at a home: every maximal stretch of the home's colour in the
    // tail is closed as a run. The statistics hear of each run of at least
    // minLength links (empty ones too when it is 0), and freeRun takes it.
    void closeRunsAtHome(MimbleHome* home, size_t minLength, const std::function<void(Run&)>& freeRun);
    // Frees the run's links, each with the run's points, and a combo splat
    // over the middle one for a run longer than one, both through the
    // scores; the run is emptied.
    void freeRun(Run& run);
    // A deadly monster touched a loose follower. A follower on a warp hole,
    // or in the tail of a charged hero, is safe; another goes back into its
    // cage, now and then to a zoog's laugh.
    void onFollowerHitByMonster(FollowMimble* follower);
    // Breaks the tail at the link, leaving the links behind loose, and sends
    // the link back into a cage; the hero recounts its colours.
    void recage(MimbleBase* link);
    // The hero recounts the colours in its tail, so the homes light by them.
    void updateHeroColours();
    // Unlinks every link behind the hero, then the hero's child: the
    // followers stay on the board, loose.
    static void cutTail(HeroMimble& hero);

    // The time since the zoogs last laughed: they laugh at most every 4.5 s.
    void addLaughTime(float dt) { m_laughTimer += dt; }
    void resetLaughTime() { m_laughTimer = 0.0f; }
    float getLaughTime() const { return m_laughTimer; }

private:
    bool isOnWarpHole(FollowMimble* follower) const;

    Level& m_level;
    IRunningLevel& m_running;
    const LevelObjects& m_lists;
    GameStats& m_stats;
    IRunScores& m_scores;
    float m_laughTimer;
};
