#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class FollowMimble;
class GameStats;
class GenericZoog;
class HeroMimble;
class IRunningLevel;
class Level;
class LevelBanners;
class LevelObjects;
class MimbleBase;
class MimbleHome;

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
    // theme gives the laughs. The manager owns them all and the rules, and
    // outlives them.
    TailRules(Level& level, IRunningLevel& running, const LevelObjects& lists, GameStats& stats,
        LevelBanners& banners);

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
    // over the middle one for a run longer than one; the run is emptied.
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
    LevelBanners& m_banners;
    float m_laughTimer;
};
